// Intersymbol interference at its largest span, S = 100 neighbours on each side, on
// the raised-cosine pulse sampled a tenth of a symbol off its peak (the echoes of a
// phase error, x_n = p_α(n + ε)/p_α(ε), those below 1e-6 of h0 set to 0):
//
//   BM_IsiDensityAndErrorProbability  polar NRZ at p = ½, α = 0.3: the fine-grid law
//       (2·2049 bins across ±D), its density at M = 199 points and P_e with noise;
//       bench/isi_numpy.py builds the same law by repeated convolution;
//   BM_IsiSweep/<code>/<S>  what a roll-off sweep of s = 199 steps costs: for each
//       α_A = 0.00001 + (A − 1)/199 a new echo set, its extremes, P_e from the ISI
//       alone and P_e with noise; no density.
//
// --dump=FILE writes what the first benchmark computes (D, the M densities, log10 P_e)
// for bench/run-bench.py to hold against the NumPy script's, and exits.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "BenchmarkMain.h"
#include "model/Isi.h"
#include "model/LineCode.h"

namespace {

constexpr int Span = 100;
constexpr int Points = 199;
constexpr double Epsilon = 0.1;
constexpr double DensityRollOff = 0.3;
constexpr double DensityNoise = 0.2;  // V, h0 = 1 V
constexpr double SweepNoise = 0.05;

// p_α(u) = (π/4)·sinc(u)·[sinc(αu − ½) + sinc(αu + ½)], the raised cosine's pulse
// without a 0/0 where 2αu = ±1.
double Sinc(double u) { return u == 0 ? 1.0 : std::sin(std::numbers::pi * u) / (std::numbers::pi * u); }
double RaisedCosine(double alpha, double u) {
    return std::numbers::pi / 4 * Sinc(u) * (Sinc(alpha * u - 0.5) + Sinc(alpha * u + 0.5));
}

std::vector<double> Echoes(double alpha, int span) {
    std::vector<double> x(static_cast<std::size_t>(2 * span + 1));
    const double peak = RaisedCosine(alpha, Epsilon);
    for (int n = -span; n <= span; ++n) {
        const double v = RaisedCosine(alpha, n + Epsilon) / peak;
        x[static_cast<std::size_t>(n + span)] = std::fabs(v) <= 1e-6 ? 0.0 : v;
    }
    x[static_cast<std::size_t>(span)] = 1;
    return x;
}

struct DensityRun {
    double PeakDistortion = 0;
    std::vector<double> Density;
    double Log10ErrorProbability = 0;
};

DensityRun DensityAndErrorProbability(const model::IsiCode& code, const std::vector<double>& x) {
    const model::IsiCase isi(code, x);
    const model::IsiDistribution law = isi.Distribution();
    const model::IsiDensity density =
        model::BinIsiDensity(law, Points, model::IsiDensityHalfRange(0, isi.Summary()));
    return {isi.Summary().PeakDistortion, density.Density, isi.ErrorProbability(DensityNoise).Log10};
}

void BM_IsiDensityAndErrorProbability(benchmark::State& state) {
    const model::IsiCode code(model::MakeSymbolChain(model::LineCode::PolarNrz, 0.5));
    const std::vector<double> x = Echoes(DensityRollOff, Span);
    for (auto _ : state) {
        DensityRun run = DensityAndErrorProbability(code, x);
        benchmark::DoNotOptimize(run);
    }
}
BENCHMARK(BM_IsiDensityAndErrorProbability)->Unit(benchmark::kMillisecond);

void BM_IsiSweep(benchmark::State& state) {
    const auto code = static_cast<model::LineCode>(state.range(0));
    const int span = static_cast<int>(state.range(1));
    const model::IsiCode chain(model::MakeSymbolChain(code, 0.5));
    std::vector<std::vector<double>> sets;
    for (int a = 1; a <= 199; ++a) sets.push_back(Echoes(0.00001 + (a - 1) / 199.0, span));
    int closed = 0;
    for (const auto& x : sets) closed += model::IsiCase(chain, x).Summary().EyeOpening <= 0;
    for (auto _ : state)
        for (const auto& x : sets) {
            const model::IsiCase isi(chain, x);
            double alone = isi.ErrorProbability(0).Log10;
            double noisy = isi.ErrorProbability(SweepNoise).Log10;
            benchmark::DoNotOptimize(alone);
            benchmark::DoNotOptimize(noisy);
        }
    state.SetLabel(std::to_string(closed) + " of 199 eyes closed by the ISI");
}
BENCHMARK(BM_IsiSweep)
    ->ArgNames({"code", "S"})
    ->Args({static_cast<int>(model::LineCode::PolarNrz), 20})
    ->Args({static_cast<int>(model::LineCode::PolarNrz), 100})
    ->Args({static_cast<int>(model::LineCode::Ami), 20})
    ->Args({static_cast<int>(model::LineCode::Ami), 100})
    ->Unit(benchmark::kMillisecond);

int Dump(const char* path) {
    const model::IsiCode code(model::MakeSymbolChain(model::LineCode::PolarNrz, 0.5));
    const DensityRun run = DensityAndErrorProbability(code, Echoes(DensityRollOff, Span));
    std::FILE* out = std::fopen(path, "w");
    if (!out) return 1;
    std::fprintf(out, "%.17g\n%.17g\n", run.PeakDistortion, run.Log10ErrorProbability);
    for (const double w : run.Density) std::fprintf(out, "%.17g\n", w);
    return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--dump=", 7) == 0) return Dump(argv[i] + 7);
    return RunBenchmarks(std::vector<char*>(argv, argv + argc));
}
