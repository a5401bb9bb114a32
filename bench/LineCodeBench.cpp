// HDB3's energy spectrum at 199 points, exact from its chain, against what a user
// would do without it: simulate 2^20 symbols and take a Welch periodogram
// (bench/linecode_numpy.py in NumPy and SciPy; here also in C++ with the encoder
// of the tests, for scale). The signal is G.703's for E1: 2.37 V, half-width
// pulses, 2.048 Mbaud, p = ½; the points f_k = (k − 1)·0.01·R, k = 1 … 199.
//
// Its own main: with --print-spectrum it prints the 199 frequencies and exact
// densities (MHz, V²/MHz) instead of timing, for bench/run-bench.py to hold the
// estimate against.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "BenchmarkMain.h"
#include "model/Fft.h"
#include "model/LineCodeSpectrum.h"
#include "support/LineCodeSimulation.h"

namespace {

constexpr std::size_t Points = 199;
constexpr double FrequencyStep = 0.01;
constexpr double Rate = 2.048;

model::SignalParameters E1() {
    model::SignalParameters signal;
    signal.Code = model::LineCode::Hdb3;
    signal.Amplitude = 2.37;
    signal.DutyCycle = 0.5;
    signal.MarkProbability = 0.5;
    return signal;
}

std::vector<double> ExactSpectrum() {
    const model::LineCodeSpectrum spectrum(E1(), Rate);
    std::vector<double> s(Points);
    for (std::size_t k = 0; k < Points; ++k) s[k] = spectrum.Density(double(k) * FrequencyStep * Rate);
    return s;
}

// The chain, its spectrum's set-up and the 199 densities, from nothing.
void BM_Hdb3Spectrum(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> s = ExactSpectrum();
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_Hdb3Spectrum)->Unit(benchmark::kMicrosecond);

// All that calculator 5 computes: both charts of 199 points, powers and lines.
void BM_Hdb3Charts(benchmark::State& state) {
    for (auto _ : state) {
        model::LineCodeSpectrumResult result = model::ComputeLineCodeSpectrum(
            E1(), Rate, model::LineCodeChartParameters{Points, FrequencyStep, 0.1});
        benchmark::DoNotOptimize(result.Densities.data());
    }
}
BENCHMARK(BM_Hdb3Charts)->Unit(benchmark::kMicrosecond);

// The estimate in C++: 2^20 symbols of the encoder, Welch with 100-symbol Hann
// segments at half overlap (bins on the points), times |G|²/T.
void BM_Hdb3WelchInCpp(benchmark::State& state) {
    constexpr std::size_t Count = 1 << 20;
    constexpr std::size_t Segment = 100;
    const double interval = 1 / Rate;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        const std::vector<int> a = testsupport::SimulateLineCode(model::LineCode::Hdb3, Count, 0.5, seed++);
        std::vector<double> window(Segment);
        double windowPower = 0;
        for (std::size_t n = 0; n < Segment; ++n) {
            window[n] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(n) / Segment);
            windowPower += window[n] * window[n];
        }
        std::vector<double> estimate(Segment / 2 + 1, 0.0);
        std::vector<double> piece(Segment);
        std::size_t segments = 0;
        for (std::size_t start = 0; start + Segment <= Count; start += Segment / 2, ++segments) {
            for (std::size_t n = 0; n < Segment; ++n) piece[n] = a[start + n] * window[n];
            const std::vector<model::Complex> spectrum = model::ForwardRealFft(piece);
            for (std::size_t j = 0; j < estimate.size(); ++j) estimate[j] += std::norm(spectrum[j]);
        }
        std::vector<double> s(Points);
        for (std::size_t k = 0; k < Points; ++k) {
            const std::size_t bin = std::min(k % Segment, Segment - k % Segment);
            const double g = model::PulseSpectrum(E1(), interval, double(k) * FrequencyStep * Rate);
            s[k] = g * g / interval * estimate[bin] / (double(segments) * windowPower);
        }
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_Hdb3WelchInCpp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    if (TakeFlag(arguments, "--print-spectrum")) {
        const std::vector<double> s = ExactSpectrum();
        for (std::size_t k = 0; k < Points; ++k)
            std::printf("%.17g %.17g\n", double(k) * FrequencyStep * Rate, s[k]);
        return 0;
    }
    return RunBenchmarks(arguments);
}
