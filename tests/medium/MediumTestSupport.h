#pragma once
// Shared pieces of the medium's tests: a scratch folder per test, whole-file
// helpers, the demo cable, and a guard that gives up root's rights for a while.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "medium/MediumModel.h"

namespace mediumtest {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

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
        std::string pattern = (fs::temp_directory_path() / "quellin-medium-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored)) {
            if (entry.is_directory(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(dir_, ignored);
    }

    const fs::path& Dir() const { return dir_; }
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
    fs::path dir_;
};

// While alive, the process acts as the unprivileged user "nobody" when it runs as
// root, so permissions hold for it as they do for any user. Root's rights come
// back at the end (the saved user id stays 0).
class WithoutRootRights {
public:
    static constexpr uid_t nobody = 65534;
    WithoutRootRights() {
        if (::geteuid() != 0 || ::setegid(nobody) != 0) return;
        if (::seteuid(nobody) == 0) {
            active_ = true;
        } else {
            [[maybe_unused]] const int group = ::setegid(0);
        }
    }
    ~WithoutRootRights() {
        if (!active_) return;
        [[maybe_unused]] const int user = ::seteuid(0);
        [[maybe_unused]] const int group = ::setegid(0);
    }
    WithoutRootRights(const WithoutRootRights&) = delete;
    WithoutRootRights& operator=(const WithoutRootRights&) = delete;

    // Whether the process now acts without root's rights.
    static bool Unprivileged() { return ::geteuid() != 0; }

private:
    bool active_ = false;
};

}  // namespace mediumtest
