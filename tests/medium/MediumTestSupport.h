#pragma once
// Shared pieces of the medium's tests: a scratch folder per test, whole-file
// helpers, the demo cable, and a guard that gives up root's rights for a while.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "medium/MediumModel.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/WithoutRootRights.h"

namespace mediumtest {

namespace fs = std::filesystem;

using testsupport::CrLfLines;
using testsupport::ReadBytes;
using testsupport::WithoutRootRights;
using testsupport::WriteBytes;

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The three files the medium writes, in the order it replaces them.
inline const std::vector<std::string>& OutputNames() {
    static const std::vector<std::string> names = {"output_app_11_dachx.txt", "output_app_11_gachx.txt",
                                                   "output_app_11_gimp.txt"};
    return names;
}

// The demo's section: an E1 regenerator section of 2.2 km of 0.7/2.9 mm coaxial pair.
inline MediumParameters DemoCable() {
    MediumParameters p;
    p.ResponseCount = 100;
    p.ImpulseCount = 200;
    p.SymbolRate = 2.048;
    p.CableLength = 2.2;
    p.Attenuation = 8.9;
    p.ReferenceFrequency = 1;
    return p;
}

// A fresh folder per test, readable by everyone (so a test may look at it with
// fewer rights), removed with everything in it afterwards.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::permissions(Dir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }

    const fs::path& Dir() const { return dir_.Path(); }
    fs::path Path(const std::string& name) const { return dir_ / name; }

    // The three output files filled with text of an earlier run, so a test sees
    // whether any of them changed.
    void WriteOldOutputs(const fs::path& folder) const {
        for (const std::string& name : OutputNames()) WriteBytes(folder / name, "earlier " + name + "\r\n");
    }
    static void ExpectOldOutputs(const fs::path& folder) {
        for (const std::string& name : OutputNames()) {
            EXPECT_EQ(ReadBytes(folder / name), "earlier " + name + "\r\n") << name;
        }
    }

private:
    testsupport::TempDir dir_;
};

}  // namespace mediumtest
