// libFuzzer target for the input files of the suite's calculators: the first byte
// picks a calculator that has an input file of its own, the rest are that file's
// bytes (comments and all); every other input file is its template, and the noise's
// sweep is there as the medium and the noise make it from the templates. Besides memory
// errors and undefined behaviour it checks that the calculator either completes,
// every output file replaced by a text in the code page with CR LF line ends, or
// ends with one of the program's own errors and leaves every output file as it was.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "calc/InputFile.h"
#include "calculators/Chain.h"
#include "calculators/Registry.h"
#include "core/Errors.h"
#include "core/Reporter.h"
#include "medium/MediumCalculator.h"
#include "textdata/Workspace.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "CalculatorInputFuzzer: %s\n", what);
        std::abort();
    }
}

std::vector<const CalculatorDescription*> WithInputFiles() {
    std::vector<const CalculatorDescription*> calculators = {&MediumCalculator()};
    for (const CalculatorDescription* calculator : SuiteCalculators())
        if (calculator->Input) calculators.push_back(calculator);
    return calculators;
}

// Every input file as its template, the demo's noise parameters, and the gain table
// and noise sweep the medium and the noise make of them, for the calculators that
// read the noise.
MemoryWorkspace Templates(const std::vector<const CalculatorDescription*>& calculators) {
    MemoryWorkspace workspace;
    for (const CalculatorDescription* calculator : calculators)
        workspace.Files[std::string(calculator->Input->FileName)] = InputFileTemplate(*calculator->Input, "");
    workspace.Files["input_app_2.txt"] =
        "100\r\n16\r\n50\r\n1\r\n1\r\n1e+06\r\n1.38e-23\r\n6\r\n75\r\n290\r\n2.048e+06\r\n1\r\n";
    MediumCalculator().Run(workspace);
    NoiseStep().Run(workspace);
    return workspace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const std::vector<const CalculatorDescription*> calculators = WithInputFiles();
    const CalculatorDescription& calculator = *calculators[data[0] % calculators.size()];
    static const MemoryWorkspace templates = Templates(calculators);
    MemoryWorkspace workspace = templates;
    workspace.Files[std::string(calculator.Input->FileName)] =
        std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (const CalculatorFile& file : calculator.Writes) workspace.Files[std::string(file.Name)] = "earlier";

    bool completed = false;
    try {
        calculator.Run(workspace);
        completed = true;
    } catch (const Exception&) {
    } catch (...) {
        Check(false, "an error that is none of the program's own escaped");
    }
    for (const CalculatorFile& file : calculator.Writes) {
        const std::string& bytes = workspace.Files[std::string(file.Name)];
        if (!completed) {
            Check(bytes == "earlier", "a failed run touched an output file");
            continue;
        }
        Check(!bytes.empty() && bytes != "earlier", "a completed run left an output file as it was");
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') Check(i > 0 && bytes[i - 1] == '\r', "a line end that is not CR LF");
        }
        Check(bytes.find("nan") == std::string::npos && bytes.find("inf") == std::string::npos,
              "a completed run wrote a value that is not a number");
    }
    return 0;
}
