// A calculator run as a program (QUELLIN_TOOL, set by the test target) on a work
// folder made from the demo workspace's files.

#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "textdata/Cp1251.h"

namespace calculatortest {

class CalculatorToolTest : public testsupport::ScratchFolderTest {
protected:
    // The work folder anew: the demo's files that the calculator reads and its
    // outputs as old files, so that a run that stops can be seen to leave them.
    void MakeWork(std::initializer_list<const char*> demoFiles, const std::vector<std::string>& oldOutputs) {
        std::filesystem::remove_all(Work());
        std::filesystem::create_directory(Work());
        for (const char* name : demoFiles)
            std::filesystem::copy_file(std::filesystem::path(QUELLIN_DEMO_DIR) / name, Work() / name);
        testsupport::WriteOldFiles(Work(), oldOutputs);
    }

    std::filesystem::path Work() const { return Path("work"); }

    // The tool on the work folder; its exit status, standard output and error.
    int Run() {
        const std::string command = std::string("'") + QUELLIN_TOOL + "' '" + Work().string() + "' >'" +
                                    Path("out.txt").string() + "' 2>'" + Path("err.txt").string() + "'";
        const int status = std::system(command.c_str());
        out_ = testsupport::ReadBytes(Path("out.txt"));
        err_ = testsupport::ReadBytes(Path("err.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Every one of the files written anew, in Windows-1251 with CR LF line ends.
    void ExpectWrittenAnew(const std::vector<std::string>& outputs) const {
        for (const std::string& name : outputs) {
            SCOPED_TRACE(name);
            const std::string bytes = testsupport::ReadBytes(Work() / name);
            EXPECT_THAT(bytes, ::testing::Not(::testing::StartsWith("earlier")));
            EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(bytes)), bytes);
            EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
        }
    }

    std::string out_;
    std::string err_;
};

}  // namespace calculatortest
