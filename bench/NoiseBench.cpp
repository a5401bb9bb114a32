// The noise analysis at its largest size, q = s = 199: the sweep as the command runs
// it, the sweep with every operation checked, the same loop written inline without
// checks (the floor the sweep is held against), and the whole command with its
// inputs and its four files in a scratch folder.
//
// Before anything is timed the program checks that the sweep gives the checked
// sweep's bits, faults and reports over many random parameter sets, ordinary ones
// and ones near the faults, and that the inline loop gives the checked bits on the
// benchmark's input; it stops with status 1 when one differs.
// --bit-check-sets=N sets how many random sets of each kind (default 1000).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchmarkMain.h"
#include "noise/NoiseAnalysis.h"
#include "support/NoiseSweepCases.h"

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

// The sweep as one would write it inline with no fault checks at all: the same
// operations on the same types in the same order, pow and sin called for every
// term. Only for inputs that cannot fault.
NoiseDeviations InlineSweep(const NoiseParameters& p, const ChannelResponse& r) {
    using Extended = long double;
    volatile double hiddenTwo = 2;  // or the compiler squares instead of calling pow
    const double two = hiddenTwo;
    const float df = static_cast<float>(1.0L / p.ResponseCount);
    const float dAlpha = static_cast<float>(1.0L / p.SweepCount);
    const float noiseFactor = static_cast<float>(
        std::pow(10.0, static_cast<double>(static_cast<Extended>(0.05) * p.NoiseFactorDb)));
    float alpha = 0.00001f;
    NoiseDeviations d;
    for (int a = 1; a <= p.SweepCount; ++a) {
        float sum = 0;
        float f = 0;
        for (int i = 1; i <= p.ResponseCount; ++i) {
            const Extended gain = std::pow(static_cast<double>(1 / static_cast<Extended>(r.Values[i])), two);
            float term;
            if ((1 - static_cast<Extended>(alpha)) * 0.5L >= f) {
                term = static_cast<float>(gain);
            } else {
                const Extended phase = static_cast<Extended>(3.1415925f) / alpha * (f - 0.5L);
                const Extended g = 0.5L * (1 - static_cast<Extended>(std::sin(static_cast<double>(phase))));
                term = static_cast<float>(gain * std::pow(static_cast<double>(g), two));
            }
            sum = static_cast<float>(sum + static_cast<Extended>(term));
            f = static_cast<float>(f + static_cast<Extended>(df));
            if ((1 + static_cast<Extended>(alpha)) * 0.5L <= f) break;
        }
        alpha = static_cast<float>(alpha + static_cast<Extended>(dAlpha));
        Extended power = static_cast<Extended>(sum) * 2;
        power *= df;
        power *= p.BoltzmannConstant;
        power *= noiseFactor;
        power *= p.InputResistance;
        power *= p.Temperature;
        power *= p.BandScale;
        d.Values[a] =
            static_cast<float>(std::sqrt(static_cast<double>(power)) * static_cast<Extended>(p.ResultScale));
    }
    d.DeviationMax = d.DeviationMin = d.Values[1];
    for (int a = 2; a <= p.SweepCount; ++a) {
        if (d.Values[a] > d.DeviationMax) d.DeviationMax = d.Values[a];
        if (d.Values[a] < d.DeviationMin) d.DeviationMin = d.Values[a];
    }
    return d;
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

void BM_ComputeNoiseDeviationsChecked(benchmark::State& state) {
    const NoiseParameters p = LargestParameters();
    const ChannelResponse r = FallingResponse();
    for (auto _ : state) {
        NoiseDeviations d = ComputeNoiseDeviationsChecked(p, r);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_ComputeNoiseDeviationsChecked)->Unit(benchmark::kMicrosecond);

void BM_InlineSweep(benchmark::State& state) {
    const NoiseParameters p = LargestParameters();
    const ChannelResponse r = FallingResponse();
    for (auto _ : state) {
        NoiseDeviations d = InlineSweep(p, r);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_InlineSweep)->Unit(benchmark::kMicrosecond);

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

// The sweep against the checked sweep on `count` random sets of each kind; prints
// what was compared and returns whether everything matched.
bool BitCheck(int count) {
    using namespace testsupport;
    const auto checkedOutcome = [](const NoiseSweepCase& c) {
        return OutcomeOf([&] { return ComputeNoiseDeviationsChecked(c.Parameters, c.Response); });
    };
    const NoiseSweepOutcome benchmarkInput =
        checkedOutcome(NoiseSweepCase{LargestParameters(), FallingResponse()});
    if (OutcomeOf([] { return InlineSweep(LargestParameters(), FallingResponse()); }) != benchmarkInput) {
        std::fprintf(stderr, "bit check: the inline loop differs from the checked sweep\n");
        return false;
    }
    std::mt19937_64 random(20240612);
    int plainVouched = 0;
    int nearFaults = 0;
    for (int n = 0; n < 2 * count; ++n) {
        const bool ordinary = n < count;
        const NoiseSweepCase c = ordinary ? OrdinaryNoiseSweepCase(random) : NearFaultNoiseSweepCase(random);
        const NoiseSweepOutcome checked = checkedOutcome(c);
        const NoiseSweepOutcome sweep =
            OutcomeOf([&] { return ComputeNoiseDeviations(c.Parameters, c.Response); });
        std::optional<NoiseDeviations> plain;
        const NoiseSweepOutcome plainRun = OutcomeOf([&] {
            plain = ComputeNoiseDeviationsPlain(c.Parameters, c.Response);
            return NoiseDeviations{};
        });
        const bool vouched = plain.has_value();
        const bool plainSilent = plainRun.Fault == "nothing" && plainRun.MathErrors.empty();
        if (sweep != checked || !plainSilent || (vouched && BitsOf(*plain) != checked.Bits) ||
            (ordinary && !vouched)) {
            std::fprintf(stderr, "bit check: the sweep differs from the checked sweep on %s\n",
                         Describe(c).c_str());
            return false;
        }
        plainVouched += vouched ? 1 : 0;
        nearFaults += checked.Fault != "nothing" || !checked.MathErrors.empty() ? 1 : 0;
    }
    std::printf(
        "bit check: %d random parameter sets (%d ordinary, %d near faults, of which %d faulted or "
        "reported), the plain sweep vouched for %d: every outcome is the checked sweep's, bit for bit; "
        "the inline loop gives the checked bits on the benchmark input\n",
        2 * count, count, count, nearFaults, plainVouched);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 1000;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        constexpr const char* Option = "--bit-check-sets=";
        if (i > 0 && std::strncmp(argv[i], Option, std::strlen(Option)) == 0) {
            count = std::atoi(argv[i] + std::strlen(Option));
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (count > 0 && !BitCheck(count)) return 1;
    return RunBenchmarks(rest);
}
