// The cable section's model against the physics it stands for: the gain law, the
// impulse response, and the one tying them together, checked numerically.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "MediumTestSupport.h"
#include "core/Errors.h"
#include "medium/MediumModel.h"
#include "medium/MediumTexts.h"
#include "textdata/Cp1251.h"

namespace {

using mediumtest::DemoCable;

MediumParameters Cable(double length, double attenuation, double referenceFrequency) {
    MediumParameters p = DemoCable();
    p.CableLength = length;
    p.Attenuation = attenuation;
    p.ReferenceFrequency = referenceFrequency;
    return p;
}

// ∫ h(t) dt over [from, to] by Simpson's rule in ln t, where the pulse and its
// t^(−3/2) tail are both smooth; below k²/400 the pulse is under e^(−100) of its
// peak and counts as nothing.
double PulseArea(double k, double from, double to) {
    from = std::max(from, k * k / 400.0);
    if (!(to > from)) return 0;
    constexpr int Steps = 40000;  // even
    const double a = std::log(from);
    const double step = (std::log(to) - a) / Steps;
    const auto g = [k, a, step](int i) {
        const double t = std::exp(a + i * step);
        return SkinImpulseResponse(k, t) * t;
    };
    double sum = g(0) + g(Steps);
    for (int i = 1; i < Steps; ++i) sum += (i % 2 ? 4.0 : 2.0) * g(i);
    return sum * step / 3.0;
}

TEST(MediumGainTest, DirectCurrentPassesWhole) {
    for (const MediumParameters& p : {Cable(0, 8.9, 1), Cable(2.2, 8.9, 1), Cable(80, 30, 0.05)}) {
        SCOPED_TRACE(p.CableLength);
        EXPECT_EQ(MediumGain(p, 0), 1.0);
        EXPECT_EQ(ComputeMedium(p).Gains.front(), 1.0) << "K_1 is the gain at f = 0";
    }
}

// With L = 1 km the loss at the reference frequency is the cable's kilometric
// attenuation, to the last bit, whatever the two figures are.
struct ReferenceCase {
    const char* name;
    double attenuation;         // dB/km
    double referenceFrequency;  // MHz
};

const ReferenceCase ReferenceCases[] = {
    {"CoaxialPair0_7_2_9At1MHz", 8.9, 1.0},  {"CoaxialPair2_6_9_5At60MHz", 18.0, 60.0},
    {"SymmetricPairAt1024kHz", 17.3, 1.024}, {"AwkwardFigures", 0.1 + 0.2, 0.3},
    {"LowReference", 3.7e-3, 1.0 / 3.0},
};

class ReferenceFrequencyTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceFrequencyTest, OneKilometreLosesExactlyA0AtF0) {
    const ReferenceCase& c = GetParam();
    const MediumParameters p = Cable(1, c.attenuation, c.referenceFrequency);
    EXPECT_EQ(MediumAttenuationDb(p, c.referenceFrequency), c.attenuation);
    EXPECT_DOUBLE_EQ(MediumGain(p, c.referenceFrequency), std::pow(10.0, -c.attenuation / 20));
}

INSTANTIATE_TEST_SUITE_P(Cables, ReferenceFrequencyTest, ::testing::ValuesIn(ReferenceCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(MediumGainTest, DoublingTheLengthSquaresEveryGain) {
    for (const double length : {0.35, 2.2, 7.0}) {
        SCOPED_TRACE(length);
        const MediumResult once = ComputeMedium(Cable(length, 8.9, 1));
        const MediumResult twice = ComputeMedium(Cable(2 * length, 8.9, 1));
        for (std::size_t i = 0; i < once.Gains.size(); ++i) {
            const double squared = once.Gains[i] * once.Gains[i];
            EXPECT_NEAR(twice.Gains[i], squared, 1e-14 * squared) << "K_" << i + 1;
        }
    }
}

TEST(MediumGainTest, GainFallsWithFrequencyAndNeverReachesZeroOnARealSection) {
    const MediumResult r = ComputeMedium(DemoCable());
    for (std::size_t i = 1; i < r.Gains.size(); ++i) EXPECT_LT(r.Gains[i], r.Gains[i - 1]) << "K_" << i + 1;
    EXPECT_GT(r.Gains.back(), 0.0);
    // 8.9 dB/km · 2.2 km · sqrt(1.024 MHz / 1 MHz): the loss at half the E1 rate.
    EXPECT_NEAR(r.NyquistAttenuationDb, 19.8136, 5e-5);
}

// The pulse of sections from a few hundred metres to tens of kilometres.
const double SectionKs[] = {0.05, 0.4, 1.27181, 6.0};

TEST(MediumImpulseTest, PeakLiesAtKSquaredOverSix) {
    for (const double k : SectionKs) {
        SCOPED_TRACE(k);
        const double peak = k * k / 6;
        // A scan of 0.1 % steps from a tenth to ten times the peak time.
        double bestTime = 0;
        double bestValue = -1;
        for (double t = peak / 10; t < peak * 10; t *= 1.001) {
            if (SkinImpulseResponse(k, t) > bestValue) {
                bestValue = SkinImpulseResponse(k, t);
                bestTime = t;
            }
        }
        EXPECT_NEAR(bestTime, peak, peak * 1e-3);
        EXPECT_GE(SkinImpulseResponse(k, peak), bestValue);
    }
}

TEST(MediumImpulseTest, ComputedPeakIsTheLargestValueOfThePulse) {
    const MediumParameters p = DemoCable();
    const MediumResult r = ComputeMedium(p);
    for (const double t : r.TimesUs) EXPECT_LE(SkinImpulseResponse(r.K, t), r.PeakValue) << "t = " << t;
    EXPECT_NEAR(SkinImpulseResponse(r.K, r.PeakTimeUs * 1.01), r.PeakValue, r.PeakValue * 1e-3);
}

TEST(MediumImpulseTest, AreaOverALongWindowTendsToOne) {
    for (const double k : SectionKs) {
        SCOPED_TRACE(k);
        double previousShortfall = 1;
        for (const double window : {1e2, 1e4, 1e6}) {
            const double shortfall = 1 - PulseArea(k, 0, window);
            // The tail beyond W holds erf(k/(2·sqrt W)) < k/sqrt(πW) of the area.
            EXPECT_GE(shortfall, -1e-9) << window;
            EXPECT_LE(shortfall, k / std::sqrt(std::numbers::pi * window)) << window;
            EXPECT_LT(shortfall, previousShortfall) << window;
            previousShortfall = shortfall;
        }
    }
}

TEST(MediumImpulseTest, AreaUpToMatchesTheIntegralOfThePulse) {
    for (const double k : SectionKs) {
        for (const double t : {k * k / 20, k * k / 6, k * k, 50.0, 4000.0}) {
            EXPECT_NEAR(SkinAreaUpTo(k, t), PulseArea(k, 0, t), 1e-9) << "k = " << k << ", t = " << t;
        }
    }
}

TEST(MediumImpulseTest, AreaAroundTheTableSplitsTheUnitArea) {
    MediumParameters p = DemoCable();
    for (const double length : {0.05, 2.2, 12.0}) {
        SCOPED_TRACE(length);
        p.CableLength = length;
        const MediumResult r = ComputeMedium(p);
        const double first = r.TimesUs.front();
        const double last = r.TimesUs.back();
        EXPECT_NEAR(r.AreaBeforeTable, PulseArea(r.K, 0, first), 1e-9);
        EXPECT_NEAR(r.AreaInTable, PulseArea(r.K, first, last), 1e-9);
        EXPECT_NEAR(r.AreaBeforeTable + r.AreaInTable + r.AreaAfterTable, 1.0, 1e-15);
    }
}

TEST(MediumImpulseTest, TransparentSectionHasAllItsAreaAtTimeZero) {
    for (const MediumParameters& p : {Cable(0, 8.9, 1), Cable(2.2, 0, 1)}) {
        const MediumResult r = ComputeMedium(p);
        EXPECT_EQ(r.K, 0.0);
        for (const double gain : r.Gains) EXPECT_EQ(gain, 1.0);
        for (const double value : r.Impulse) EXPECT_EQ(value, 0.0);
        EXPECT_EQ(r.AreaBeforeTable, 1.0);
        EXPECT_EQ(r.AreaInTable, 0.0);
        EXPECT_EQ(r.AreaAfterTable, 0.0);
    }
}

// The link between the two halves of the model, checked without either formula:
// the Fourier transform of the sampled pulse must have the gain K(f) as its
// magnitude and the skin effect's phase −k·sqrt(πf).
//
// Tolerance: the samples, 5 ns apart, alias the response from 200 MHz away, where
// it is below e^(−k·sqrt(200π)) ≈ 1e-14; cutting the sum at 2 ms leaves out a tail
// worth about h(2 ms)/(2πf) < 3e-6 at 0.25 MHz. So 1e-5 in the complex value.
TEST(MediumImpulseTest, FourierTransformOfThePulseHasTheGainAsMagnitude) {
    const MediumParameters p = DemoCable();
    const double k = SkinConstant(p);
    constexpr double Step = 0.005;   // µs
    constexpr int Samples = 400000;  // 2000 µs
    std::vector<double> h(Samples);
    for (int m = 0; m < Samples; ++m) h[m] = SkinImpulseResponse(k, (m + 1) * Step);

    for (const double f : {0.25, 0.5, 1.024, 2.0, 4.0}) {
        SCOPED_TRACE(f);
        std::complex<double> sum = 0;
        for (int m = 0; m < Samples; ++m)
            sum += h[m] * std::polar(1.0, -2 * std::numbers::pi * f * (m + 1) * Step);
        const std::complex<double> transform = sum * Step;
        EXPECT_NEAR(std::abs(transform), MediumGain(p, f), 1e-5);
        const std::complex<double> skin =
            std::exp(-k * std::sqrt(std::complex<double>(0, 2 * std::numbers::pi * f)));
        EXPECT_LT(std::abs(transform - skin), 1e-5);
    }
}

// A caller that did not read the parameter file gets the file's words for a value
// out of its range, and nothing is computed.
TEST(MediumComputationTest, ParametersOutsideTheirRangesAreRefusedBeforeAnythingIsComputed) {
    struct Row {
        const char* name;
        void (*change)(MediumParameters&);
        const char* message;
    };
    const Row rows[] = {
        {"NoGains", [](MediumParameters& p) { p.ResponseCount = 0; },
         "Параметры участка кабеля: поле ResponseCount (число значений амплитудно-частотной характеристики) "
         "= "
         "0, допустимо от 1 до 199"},
        {"NegativeImpulseCount", [](MediumParameters& p) { p.ImpulseCount = -5; },
         "Параметры участка кабеля: поле ImpulseCount (число отсчетов импульсной характеристики) = -5, "
         "допустимо от 1 до 10000"},
        {"NotANumberLength", [](MediumParameters& p) { p.CableLength = std::nan(""); },
         "Параметры участка кабеля: поле CableLength (длина участка кабеля, км) = nan, допустимо не меньше "
         "0"},
        {"InfiniteRate", [](MediumParameters& p) { p.SymbolRate = INFINITY; },
         "Параметры участка кабеля: поле SymbolRate (скорость передачи символов, Мбод) = inf, допустимо "
         "больше 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MediumParameters p = DemoCable();
        row.change(p);
        EXPECT_THAT([&p] { ComputeMedium(p); }, ::testing::ThrowsMessage<Exception>(row.message));
    }
}

// The texts of a result with no samples (one made without ComputeMedium) say so
// rather than reach for a first sample that is not there.
TEST(MediumComputationTest, TextsOfAnEmptyResultAreWhole) {
    const MediumParameters p = DemoCable();
    const MediumResult empty;
    EXPECT_THAT(MediumImpulseReportText(p, empty),
                ::testing::HasSubstr(Utf8ToCp1251("n = 0: таблица пуста")));
    EXPECT_EQ(MediumResponseDataText(p, empty), "2.2 2.048\r\n");
    EXPECT_FALSE(MediumResponseReportText(p, empty).empty());
}

}  // namespace
