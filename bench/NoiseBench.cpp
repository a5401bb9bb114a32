// The noise analysis at its largest size, q = s = 199: the sweep alone, and the
// whole command with its inputs and its four files in a scratch folder.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "noise/NoiseAnalysis.h"

namespace {

constexpr int Largest = NoiseMaxCount;

NoiseParameters LargestParameters() {
    NoiseParameters p;
    p.ResponseCount = Largest;
    p.CanvasScaleX = 5;
    p.SweepCount = Largest;
    p.ChartRowStep = 1;
    p.ChartColumnStep = 1;
    p.ResultScale = 1e6f;
    p.BoltzmannConstant = 1.38e-23f;
    p.NoiseFactorDb = 3;
    p.InputResistance = 75;
    p.Temperature = 290;
    p.BandScale = 1e6f;
    p.ChartLevelScale = 1;
    return p;
}

// A response falling from 1 to 0.5 across the band; no two samples weigh alike.
ChannelResponse FallingResponse() {
    ChannelResponse r;
    for (int i = 1; i <= Largest; ++i) r.Values[i] = 1.0f - 0.5f * static_cast<float>(i - 1) / Largest;
    return r;
}

void BM_ComputeNoiseDeviations(benchmark::State& state) {
    const NoiseParameters p = LargestParameters();
    const ChannelResponse r = FallingResponse();
    for (auto _ : state) {
        NoiseDeviations d = ComputeNoiseDeviations(p, r);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_ComputeNoiseDeviations)->Unit(benchmark::kMicrosecond);

void BM_RunNoiseAnalysis(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quellin-noise-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    {
        const NoiseParameters p = LargestParameters();
        std::ofstream(dir / files::NoiseParameters, std::ios::binary)
            << p.ResponseCount << ' ' << p.CanvasScaleX << ' ' << p.SweepCount << " 1 1\r\n"
            << "1e6 1.38e-23 3 75 290 1e6 1\r\n";
        const ChannelResponse r = FallingResponse();
        std::ofstream response(dir / files::ChannelResponseData, std::ios::binary);
        response << "0 0.005\r\n";
        for (int i = 1; i <= Largest; ++i) response << r.Values[i] << "\r\n";
    }
    for (auto _ : state) RunNoiseAnalysis(dir);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RunNoiseAnalysis)->Unit(benchmark::kMicrosecond);

}  // namespace
