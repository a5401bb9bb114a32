// The impulse interference as the calculators will call it: the law of the
// interference at the decision instant on 2^16 cells for each amplitude law (the
// inversion of the characteristic function), y(t) of one equaliser, and σ_imp over a
// sweep of 199 equalisers of the E1 regenerator (raised cosine over the pulse's sinc
// and the demo's 2.2 km of cable).
//
// --check prints the figures bench/impulse_numpy.py prints for the same inputs, so
// bench/run-bench.py can see that both compute the same thing before it times them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "BenchmarkMain.h"
#include "medium/MediumModel.h"
#include "model/ImpulseDistribution.h"
#include "model/ImpulseNoise.h"

namespace {

constexpr double Rate = 2.048;           // R, MHz (E1)
constexpr double TimeConstant = 0.244;   // τ, µs: about T/2
constexpr double NoiseDeviation = 0.01;  // V
constexpr int SweepCount = 199;

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

double RaisedCosine(double rollOff, double f) {
    const double x = std::fabs(f);
    if (x <= (1 - rollOff) * Rate / 2) return 1;
    if (x >= (1 + rollOff) * Rate / 2) return 0;
    return 0.5 * (1 - std::sin(std::numbers::pi * (x - Rate / 2) / (rollOff * Rate)));
}

// The density benchmark's equaliser: the raised cosine of roll-off ½ alone, which
// impulse_numpy.py builds the same way.
model::EqualiserResponse DensityEqualiser() {
    model::EqualiserResponse e;
    e.Value = [](double f) { return model::Complex(RaisedCosine(0.5, f)); };
    e.BandEdge = 0.75 * Rate;
    e.Breakpoints = {0.25 * Rate};
    return e;
}

// The sweep's equaliser at roll-off α: H_α(f)/(sinc(f·d·T)·H_L(f)), d = ½, with the
// cable's minimum-phase response H_L = exp(−k·√(j2πf)) of 2.2 km at 8.9 dB/km.
model::EqualiserResponse SweepEqualiser(double rollOff) {
    MediumParameters cable;
    cable.SymbolRate = Rate;
    cable.CableLength = 2.2;
    cable.Attenuation = 8.9;
    cable.ReferenceFrequency = 1;
    const double k = SkinConstant(cable);
    model::EqualiserResponse e;
    e.Value = [rollOff, k](double f) {
        const double h = RaisedCosine(rollOff, f);
        if (h == 0) return model::Complex(0);
        const model::Complex line = std::exp(-k * std::sqrt(model::Complex(0, 2 * std::numbers::pi * f)));
        return h / (Sinc(f / (2 * Rate)) * line);
    };
    e.BandEdge = (1 + rollOff) * Rate / 2;
    e.Breakpoints = {(1 - rollOff) * Rate / 2};
    return e;
}

model::ImpulseSource Source(model::ImpulseAmplitudeLaw law) {
    model::ImpulseSource s;
    s.Amplitude = 1;
    s.TimeConstant = TimeConstant;
    s.RatePerSecond = 5e4;
    s.Polarity = model::ImpulsePolarity::RandomSign;
    s.Law = law;
    return s;
}

const model::SampledInterference& DensityResponse() {
    static const model::SampledInterference y =
        model::InterferenceAtDecision(TimeConstant, DensityEqualiser());
    return y;
}

void BM_ImpulseLaw(benchmark::State& state) {
    const auto law = static_cast<model::ImpulseAmplitudeLaw>(state.range(0));
    const model::ImpulseSource source = Source(law);
    const model::SampledInterference& y = DensityResponse();
    for (auto _ : state) {
        model::ImpulseDistribution z(source, y, NoiseDeviation);
        benchmark::DoNotOptimize(z);
    }
}
BENCHMARK(BM_ImpulseLaw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_InterferenceAtDecision(benchmark::State& state) {
    const model::EqualiserResponse e = SweepEqualiser(0.5);
    for (auto _ : state) {
        model::SampledInterference y = model::InterferenceAtDecision(TimeConstant, e);
        benchmark::DoNotOptimize(y);
    }
}
BENCHMARK(BM_InterferenceAtDecision)->Unit(benchmark::kMillisecond);

void BM_ImpulseDeviationSweep(benchmark::State& state) {
    const model::ImpulseSource source = Source(model::ImpulseAmplitudeLaw::Exponential);
    std::vector<model::EqualiserResponse> equalisers;
    for (int a = 1; a <= SweepCount; ++a)
        equalisers.push_back(SweepEqualiser(0.00001 + (a - 1.0) / SweepCount));
    for (auto _ : state) {
        double sum = 0;
        for (const model::EqualiserResponse& e : equalisers)
            sum += model::ImpulseInterferenceAtDecision(source, e).Deviation;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ImpulseDeviationSweep)->Unit(benchmark::kMillisecond);

// The figures impulse_numpy.py prints: per law the mean, the variance and P(|Z| > a)
// at three levels of the law on 2^16 cells; then σ_imp at five roll-offs of the sweep.
void PrintCheck() {
    for (const auto law : {model::ImpulseAmplitudeLaw::Fixed, model::ImpulseAmplitudeLaw::Exponential}) {
        const model::ImpulseDistribution z(Source(law), DensityResponse(), NoiseDeviation);
        std::printf("law %d mean %.12e variance %.12e", static_cast<int>(law), z.Mean(), z.Variance());
        for (const double a : {0.05, 0.2, 0.5})
            std::printf(" apd(%g) %.12e", a, z.AmplitudeProbability(a).Value);
        std::printf("\n");
    }
    const model::ImpulseSource source = Source(model::ImpulseAmplitudeLaw::Exponential);
    for (const int a : {1, 50, 100, 150, 199}) {
        const double rollOff = 0.00001 + (a - 1.0) / SweepCount;
        std::printf("sweep %d deviation %.12e\n", a,
                    model::ImpulseInterferenceAtDecision(source, SweepEqualiser(rollOff)).Deviation);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    if (TakeFlag(arguments, "--check")) {
        PrintCheck();
        return 0;
    }
    return RunBenchmarks(arguments);
}
