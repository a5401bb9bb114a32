// The medium at its largest size, q = 199 gains and n = 10000 samples of the pulse:
// the computation, the computation with the three texts, and the whole run with
// its parameter file and the three files replaced in a scratch folder. Hold them
// against the program's start (quellin-medium --version): the computation must
// take well under it; the texts and the files show what a run adds to it, the
// files mostly in the kernel (a rename over a file makes ext4 write the new data).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "medium/MediumInputs.h"
#include "medium/MediumRun.h"

namespace {

// 7 km of 0.7/2.9 mm coaxial pair at the E1 rate: a pulse that still has a tenth
// of its area after 10000 samples, so no value of the table is a trivial 0.
MediumParameters Largest() {
    MediumParameters p;
    p.ResponseCount = MediumMaxResponseCount;
    p.ImpulseCount = MediumMaxImpulseCount;
    p.SymbolRate = 2.048;
    p.CableLength = 7;
    p.Attenuation = 8.9;
    p.ReferenceFrequency = 1;
    return p;
}

void BM_ComputeMedium(benchmark::State& state) {
    const MediumParameters p = Largest();
    for (auto _ : state) {
        MediumResult r = ComputeMedium(p);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ComputeMedium)->Unit(benchmark::kMicrosecond);

void BM_ComputeMediumAndTexts(benchmark::State& state) {
    const MediumParameters p = Largest();
    for (auto _ : state) {
        auto files = MediumFiles(p, ComputeMedium(p));
        benchmark::DoNotOptimize(files);
    }
}
BENCHMARK(BM_ComputeMediumAndTexts)->Unit(benchmark::kMicrosecond);

void BM_RunMedium(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quellin-medium-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    std::ofstream(dir / MediumParameterFile, std::ios::binary) << "199 10000 2.048 7 8.9 1\r\n";
    for (auto _ : state) {
        MediumSummary summary = RunMedium(dir);
        benchmark::DoNotOptimize(summary);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RunMedium)->Unit(benchmark::kMicrosecond);

}  // namespace
