// libFuzzer target for the whole noise command on a pair of input files held in
// memory: the input's first two bytes say how many of the rest are the parameter
// file, the others are the channel response file. Besides memory errors and
// undefined behaviour it checks that the command either completes, writing all four
// files, or ends with one of the program's own errors (a bad input or a fault,
// never anything else), and that it never writes the text chart without the
// table.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Errors.h"
#include "core/Reporter.h"
#include "noise/NoiseAnalysis.h"
#include "textdata/Workspace.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "NoiseFuzzer: %s\n", what);
        std::abort();
    }
}

// Math error reports ("sqrt: DOMAIN error") go nowhere.
class SilentReporter : public ErrorReporter {
public:
    void ShowError(const std::string&) override {}
    void ShowMathError(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static SilentReporter reporter;
    static const ScopedReporter scope(reporter);
    const std::size_t split = std::min<std::size_t>((std::size_t{data[0]} << 8 | data[1]), size - 2);
    const char* bytes = reinterpret_cast<const char*>(data) + 2;
    MemoryWorkspace workspace;
    workspace.Files[std::string(files::NoiseParameters)] = std::string(bytes, split);
    workspace.Files[std::string(files::ChannelResponseData)] = std::string(bytes + split, size - 2 - split);
    bool completed = false;
    try {
        RunNoiseAnalysis(workspace);
        completed = true;
    } catch (const Exception&) {
    } catch (...) {
        Check(false, "an error that is none of the program's own escaped");
    }
    for (const auto name :
         {files::NoiseReport, files::NoiseDeviationTable, files::NoiseTextChart, files::NoiseChartData}) {
        Check(workspace.Files.count(name) == 1, "an output file was not created");
    }
    const std::string& table = workspace.Files.find(files::NoiseDeviationTable)->second;
    const std::string& chart = workspace.Files.find(files::NoiseTextChart)->second;
    if (completed) Check(!table.empty() && !chart.empty(), "a completed command left a file empty");
    if (!chart.empty()) Check(!table.empty(), "the text chart without the table");
    return 0;
}
