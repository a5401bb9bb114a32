// The demo workspace is what the suite makes of the demo's input files: every result
// file in demo/ equals, byte for byte, what the chain writes from the inputs alone,
// and demo/ holds nothing else but those inputs, the about text and its README.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "calculators/Chain.h"
#include "support/FileBytes.h"
#include "textdata/SiblingFiles.h"
#include "textdata/Workspace.h"

namespace {

namespace fs = std::filesystem;

bool IsInputFile(const std::string& name) { return name.rfind("input_app_", 0) == 0; }

TEST(SuiteDemoTest, EveryDemoFileIsWhatTheSuiteWritesFromTheDemoInputs) {
    const fs::path demo = QUELLIN_DEMO_DIR;
    MemoryWorkspace workspace;
    std::set<std::string> demoFiles;
    for (const auto& entry : fs::directory_iterator(demo)) {
        const std::string name = entry.path().filename().string();
        demoFiles.insert(name);
        if (IsInputFile(name)) workspace.Files[name] = testsupport::ReadBytes(entry.path());
    }
    std::set<std::string> written;
    RunChain(
        workspace,
        [&written](const CalculatorDescription& step, const std::string&) {
            for (const CalculatorFile& file : step.Writes) written.insert(std::string(file.Name));
        },
        [](const CalculatorDescription& step) { ADD_FAILURE() << step.Program << " failed on the demo"; });

    for (const std::string& name : demoFiles) {
        if (IsInputFile(name) || name == files::AboutText || name == "README.md") continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(written.count(name)) << "a demo file no calculator writes";
        EXPECT_TRUE(testsupport::ReadBytes(demo / name) == workspace.Files[name])
            << "differs from what the suite writes: run quellin-suite demo";
    }
    // The noise's report, table and text chart are the window command's output, left
    // out of the demo; every other result is there.
    for (const std::string& name : written) {
        if (name == files::NoiseReport || name == files::NoiseDeviationTable || name == files::NoiseTextChart)
            continue;
        EXPECT_TRUE(demoFiles.count(name)) << name << " is missing from demo/";
    }
}

}  // namespace
