// The pulse at the decision device for the demo's section, as the suite's sweeps
// compute it once per roll-off: the peak (a coarse FFT grid and Brent's method on
// the direct Fourier sum), the samples at the decision instants by the FFT of the
// folded spectrum with the window doubled until they settle, the zero-forcing
// transversal part (a dense solve) and the ISI samples after it.
//
// Its own main: with --print it prints h0, t_s and x_n (n = −20 … 20) of that pulse,
// one number to a line, for bench/run-bench.py to check bench/cascade_numpy.py
// against; otherwise it runs Google Benchmark.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchmarkMain.h"
#include "model/DecisionPulse.h"

namespace {

// E1 on 2.2 km of 0.7/2.9 mm coaxial pair, an equaliser built for 2.0 km with five
// taps, the sampling phase 0.1 T late, roll-off 0.5.
model::LinkParameters DemoLink() {
    const MediumParameters cable{100, 200, 2.048, 2.2, 8.9, 1};
    const model::SignalParameters signal{model::LineCode::Hdb3, 2.37, 0.5, 0.5};
    return model::MakeLink(cable, 2.0, signal, 5, 0.1);
}

constexpr double Alpha = 0.5;
constexpr int Span = 20;

void BM_DecisionPulse(benchmark::State& state) {
    const model::LinkParameters link = DemoLink();
    for (auto _ : state) {
        const model::DecisionPulse pulse(link, Alpha);
        std::vector<double> isi = pulse.IsiSamples(Span);
        benchmark::DoNotOptimize(isi.data());
    }
}
BENCHMARK(BM_DecisionPulse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    if (TakeFlag(arguments, "--print")) {
        const model::DecisionPulse pulse(DemoLink(), Alpha);
        std::printf("%.17g\n%.17g\n", pulse.H0(), pulse.SamplingTime());
        for (const double x : pulse.IsiSamples(Span)) std::printf("%.17g\n", x);
        return 0;
    }
    return RunBenchmarks(arguments);
}
