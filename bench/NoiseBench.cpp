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

constexpr int largest = NoiseMaxCount;

NoiseParameters LargestParameters() {
    NoiseParameters p;
    p.ResponseCount = largest;
    p.CanvasScaleX = 5;
    p.SweepCount = largest;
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
    for (int i = 1; i <= largest; ++i) r.Values[i] = 1.0f - 0.5f * static_cast<float>(i - 1) / largest;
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

// Discards the pane loads; the command's own work ends with the files closed.
class NoView : public NoiseResultView {
public:
    void ShowDeviationTable(const std::string&) override {}
    void ShowTextChart(const std::string&) override {}
};

void BM_RunNoiseAnalysis(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quellin-noise-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::filesystem::path dir = pattern;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    {
        const NoiseParameters p = LargestParameters();
        std::ofstream(std::string(files::NoiseParameters), std::ios::binary)
            << p.ResponseCount << ' ' << p.CanvasScaleX << ' ' << p.SweepCount << " 1 1\r\n"
            << "1e6 1.38e-23 3 75 290 1e6 1\r\n";
        const ChannelResponse r = FallingResponse();
        std::ofstream response(std::string(files::ChannelResponseData), std::ios::binary);
        response << "0 0.005\r\n";
        for (int i = 1; i <= largest; ++i) response << r.Values[i] << "\r\n";
    }
    NoView view;
    for (auto _ : state) RunNoiseAnalysis(view);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RunNoiseAnalysis)->Unit(benchmark::kMicrosecond);

}  // namespace
