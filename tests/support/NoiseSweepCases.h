#pragma once
// Random inputs of the deviation sweep and what a sweep made of them, so the plain
// sweep can be held against the checked one bit for bit: in the noise tests and in
// the benchmark, which checks the same before it times anything.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/Reporter.h"
#include "noise/NoiseDeviations.h"
#include "support/CapturingReporter.h"
#include "support/Faults.h"

namespace testsupport {

struct NoiseSweepCase {
    NoiseParameters Parameters;
    ChannelResponse Response;
};

// A float whose logarithm is uniform between the two decimal exponents.
inline float LogUniform(std::mt19937_64& random, double lowExponent, double highExponent) {
    return static_cast<float>(
        std::pow(10.0, std::uniform_real_distribution<double>(lowExponent, highExponent)(random)));
}

// What an engineer would enter: counts 1..199, a response between 0.001 and 1000,
// factors of the magnitudes the calculator is used with.
inline NoiseSweepCase OrdinaryNoiseSweepCase(std::mt19937_64& random) {
    std::uniform_int_distribution<std::int32_t> count(1, NoiseMaxCount);
    NoiseSweepCase c;
    NoiseParameters& p = c.Parameters;
    p.ResponseCount = count(random);
    p.SweepCount = count(random);
    p.ResultScale = LogUniform(random, -3, 9);
    p.BoltzmannConstant = LogUniform(random, -25, 2);
    p.NoiseFactorDb = std::uniform_real_distribution<float>(-30, 60)(random);
    p.InputResistance = LogUniform(random, 0, 4);
    p.Temperature = LogUniform(random, 0, 3.5);
    p.BandScale = LogUniform(random, 0, 9);
    for (std::int32_t i = 1; i <= p.ResponseCount; ++i) c.Response.Values[i] = LogUniform(random, -3, 3);
    return c;
}

// An ordinary case with one to three values moved to, or just beside, where the
// sweep faults or reports: a response value 0 (reached or not), not finite,
// negative, or so small that its term or the sum nears the single range; a factor
// 0, negative, infinite, not a number or huge; a noise factor near the limits of
// 10^y in single and in double; a zero count.
inline NoiseSweepCase NearFaultNoiseSweepCase(std::mt19937_64& random) {
    NoiseSweepCase c = OrdinaryNoiseSweepCase(random);
    NoiseParameters& p = c.Parameters;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto near = [&random](double value) {
        return static_cast<float>(value * std::uniform_real_distribution<double>(0.97, 1.03)(random));
    };
    const auto pick = [&random](std::initializer_list<float> values) {
        return values.begin()[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
    };
    const std::int32_t q = p.ResponseCount;
    const std::int32_t changes = std::uniform_int_distribution<std::int32_t>(1, 3)(random);
    for (std::int32_t n = 0; n < changes; ++n) {
        const std::int32_t i = std::uniform_int_distribution<std::int32_t>(1, q)(random);
        float* factors[] = {&p.ResultScale, &p.BoltzmannConstant, &p.InputResistance, &p.Temperature,
                            &p.BandScale};
        float& factor = *factors[std::uniform_int_distribution<std::size_t>(0, 4)(random)];
        switch (std::uniform_int_distribution<int>(0, 9)(random)) {
            case 0:
                c.Response.Values[i] = pick({0.0f, -0.0f});
                break;
            case 1:
                c.Response.Values[i] = pick({inf, -inf, nan, -1.0f, -1e-3f});
                break;
            case 2:  // gain near FLT_MAX / 256, the plain sweep's bound
                c.Response.Values[i] = near(1 / std::sqrt(FLT_MAX / 256.0));
                break;
            case 3:  // a term or the sum near the single range
                c.Response.Values[i] = near(1 / std::sqrt(FLT_MAX / pick({1.0f, 50.0f})));
                break;
            case 4:
                factor = pick({0.0f, -0.0f, -1.0f, inf, -inf, nan, FLT_MIN, 1e-45f});
                break;
            case 5:  // D_A near the single range
                factor = near(pick({1e30f, 1e38f, FLT_MAX}));
                break;
            case 6:  // 10^(0.05 dB) near FLT_MAX, near DBL_MAX and past it, near 0
                p.NoiseFactorDb = near(pick({760.0f, 770.0f, 6160.0f, 6170.0f, -6200.0f, -6480.0f}));
                break;
            case 7:
                p.NoiseFactorDb = pick({inf, -inf, nan});
                break;
            case 8:
                (std::uniform_int_distribution<int>(0, 1)(random) ? p.ResponseCount : p.SweepCount) = 0;
                break;
            default:  // every factor large: the product under the root far up
                p.ResultScale = p.BoltzmannConstant = p.InputResistance = p.Temperature = p.BandScale =
                    LogUniform(random, 30, 38.5);
                break;
        }
    }
    return c;
}

// How a sweep ended: the fault it raised ("nothing" when none), the math error
// reports in order and, when it returned, the bits of everything it returned.
struct NoiseSweepOutcome {
    std::string Fault;
    std::vector<std::string> MathErrors;
    std::vector<std::uint32_t> Bits;
    friend bool operator==(const NoiseSweepOutcome&, const NoiseSweepOutcome&) = default;
};

inline void PrintTo(const NoiseSweepOutcome& outcome, std::ostream* out) {
    *out << "fault " << outcome.Fault << ", " << outcome.MathErrors.size() << " math error reports";
    if (!outcome.Bits.empty()) {
        *out << ", D_1 " << std::hex << outcome.Bits[1] << ", max " << outcome.Bits[NoiseTableSize]
             << ", min " << outcome.Bits[NoiseTableSize + 1] << std::dec;
    }
}

inline std::vector<std::uint32_t> BitsOf(const NoiseDeviations& d) {
    std::vector<std::uint32_t> bits;
    for (const float value : d.Values) bits.push_back(std::bit_cast<std::uint32_t>(value));
    bits.push_back(std::bit_cast<std::uint32_t>(d.DeviationMax));
    bits.push_back(std::bit_cast<std::uint32_t>(d.DeviationMin));
    return bits;
}

inline NoiseSweepOutcome OutcomeOf(const std::function<NoiseDeviations()>& sweep) {
    CapturingReporter reporter;
    const ScopedReporter scoped(reporter);
    NoiseSweepOutcome outcome;
    outcome.Fault = ThrownFault([&] { outcome.Bits = BitsOf(sweep()); });
    outcome.MathErrors = reporter.MathErrors;
    return outcome;
}

// The case in full, each float with the digits that identify it, for a failure message.
inline std::string Describe(const NoiseSweepCase& c) {
    const auto number = [](float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
        return std::string(text);
    };
    const NoiseParameters& p = c.Parameters;
    std::string text = "q=" + std::to_string(p.ResponseCount) + " s=" + std::to_string(p.SweepCount) +
                       " scale=" + number(p.ResultScale) + " k=" + number(p.BoltzmannConstant) +
                       " dB=" + number(p.NoiseFactorDb) + " R=" + number(p.InputResistance) +
                       " T=" + number(p.Temperature) + " B=" + number(p.BandScale) + " K:";
    for (std::int32_t i = 1; i <= p.ResponseCount && i < NoiseTableSize; ++i)
        text += " " + number(c.Response.Values[i]);
    return text;
}

}  // namespace testsupport
