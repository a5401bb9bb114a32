/*
 * Fixture whose SetUp makes a unique folder under the system temp path with mkdtemp and whose
 * TearDown removes it with all its contents. Path resolves names inside it, and WriteFile and
 * ReadFile move bytes in binary mode, so CR LF stays as written.
 */
#pragma once
// A private scratch folder per test, removed afterwards, with small helpers to
// put bytes into files and take them out again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed and
        // afterwards holds the created name.
        std::string pattern = (std::filesystem::temp_directory_path() / "quellin-textdata-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // Removal errors are swallowed so cleanup never fails a test.
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    std::string WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream out(Path(name), std::ios::binary);
        out << bytes;
        return Path(name);
    }

    std::string ReadFile(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        // Reads to end of file; a file that does not open gives an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path dir_;
};
