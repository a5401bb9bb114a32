#pragma once
// A fresh folder per test for the calculators' file tests, with the listing of a
// folder and old outputs to tell whether a run touched them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace testsupport {

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each named file filled with text of an earlier run, so a test sees whether any of
// them changed.
inline void WriteOldFiles(const std::filesystem::path& folder, std::span<const std::string> names) {
    for (const std::string& name : names) WriteBytes(folder / name, "earlier " + name + "\r\n");
}
inline void ExpectOldFiles(const std::filesystem::path& folder, std::span<const std::string> names) {
    for (const std::string& name : names)
        EXPECT_EQ(ReadBytes(folder / name), "earlier " + name + "\r\n") << name;
}

// A fresh folder per test, readable by everyone (so a test may look at it with
// fewer rights), removed with everything in it afterwards.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::permissions(Dir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }

    const std::filesystem::path& Dir() const { return dir_.Path(); }
    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

private:
    TempDir dir_;
};

}  // namespace testsupport
