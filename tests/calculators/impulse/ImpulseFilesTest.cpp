// Calculator 1 in memory, through its description, on sections made for each test
// (the medium and the noise run first, as the suite runs them): σ_imp of an equaliser
// that is the raised cosine alone against Campbell's integral taken here; the total
// deviation of 32 against the noise's and the interference's charts row by row; no
// impulses leave the noise alone, whose error probability is the closed form; and
// stronger impulses raise the deviation and the error probabilities in every row.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "calculators/ImpulseSections.h"
#include "calculators/impulse/ImpulseCalculator.h"

namespace {

using impulsetest::After;
using impulsetest::Cell;
using impulsetest::ReadChart;
using impulsetest::Rows;
using impulsetest::Section;
using impulsetest::Text;
using ::testing::HasSubstr;

constexpr double MinusInfinity = -std::numeric_limits<double>::infinity();
constexpr double Rate = 2.048;  // R, MHz
// A pulse a few noise deviations high (h0 = U0·d = 30.5 µV against σn ≈ 6 µV), so
// that P_e is a plain number; 2^−14 V, exact in single precision.
constexpr double SmallPulse = 6.103515625e-05;

MemoryWorkspace Computed(const Section& s) {
    MemoryWorkspace w = impulsetest::Prepared(s);
    ImpulseCalculator().Run(w);
    return w;
}

// The columns of output_app_1_ddp.txt, output_app_31.txt and output_app_32.txt.
enum Table1 { Alpha1, Deviation1 };
enum Gain31 { Alpha31, Pulse31, Deviation31, Pe31, Log31 };
enum Gain32 { Alpha32, Pulse32, Noise32, Deviation32, Total32, Pe32, Log32 };

// σn(α_A) and σ_imp(α_A) as the two chart files hold them, µV.
std::vector<double> Samples(const MemoryWorkspace& w, const std::string& name) {
    const impulsetest::Chart chart = ReadChart(w, name);
    EXPECT_EQ(chart.Count, 50);
    EXPECT_EQ(chart.Step, 16);
    EXPECT_EQ(chart.Samples.size(), 50u);
    return chart.Samples;
}

// 2∫₀^B τ²·H_α(f)²/(1 + (2πfτ)²) df, µs: in closed form over the flat band, by
// Simpson's rule on 2000 panels across the raised cosine's transition.
double SquareIntegral(double alpha, double tau) {
    const double flat = (1 - alpha) * Rate / 2;
    const double edge = (1 + alpha) * Rate / 2;
    const auto integrand = [&](double f) {
        const double h = 0.5 * (1 - std::sin(std::numbers::pi * (f - Rate / 2) / (alpha * Rate)));
        const double x = 2 * std::numbers::pi * f * tau;
        return 2 * tau * tau * h * h / (1 + x * x);
    };
    constexpr int Panels = 2000;
    const double width = (edge - flat) / Panels;
    double transition = integrand(flat) + integrand(edge);
    for (int i = 1; i < Panels; ++i) transition += (i % 2 == 1 ? 4 : 2) * integrand(flat + i * width);
    transition *= width / 3;
    return tau * std::atan(2 * std::numbers::pi * tau * flat) / std::numbers::pi + transition;
}

// No nominal cable to undo, no taps, a pulse so short that its sinc is 1 to 1e-12:
// the equaliser is the raised cosine H_α itself, and σ_imp² = ν·E[A²]·2∫τ²H_α²/(1 +
// (2πfτ)²) df at every roll-off of the sweep, in the table and the chart alike; a
// one-sign stream adds the mean ν·E[A]·τ (E(0) = 1) at every roll-off.
TEST(ImpulseFilesTest, DeviationOfTheRaisedCosineIsCampbellsIntegral) {
    struct Case {
        const char* Name;
        double Amplitude, TimeConstant, Rate;
        int Polarity, Law;
        double MeanSquare;  // E[A²] over U²
    };
    const Case cases[] = {
        {"fixed, one sign", 0.01, 0.244, 1e4, 1, 1, 1},
        {"exponential, random sign, short", 0.003, 0.05, 3e5, 2, 2, 2},
        {"fixed, random sign, long", 0.02, 2, 500, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Section s;
        s.Length = 0;
        s.NominalLength = 0;
        s.PhaseError = 0;
        s.DutyCycle = 1e-6;
        s.ImpulseAmplitude = c.Amplitude;
        s.TimeConstant = c.TimeConstant;
        s.Rate = c.Rate;
        s.Polarity = c.Polarity;
        s.Law = c.Law;
        const MemoryWorkspace w = Computed(s);
        const std::string table = Text(w, "output_app_1_ddp.txt");
        const auto rows = Rows(table, 2);
        const std::vector<double> chart = Samples(w, "output_app_1_cdp.txt");
        ASSERT_EQ(rows.size(), 50u);
        for (std::size_t a = 0; a < rows.size(); ++a) {
            SCOPED_TRACE("A = " + std::to_string(a + 1));
            const double alpha = rows[a][Alpha1].Value;
            EXPECT_NEAR(alpha, 0.00001 + static_cast<double>(a) / 50, 1e-6);
            const double expected = std::sqrt(c.Rate * 1e-6 * c.MeanSquare * c.Amplitude * c.Amplitude *
                                              SquareIntegral(alpha, c.TimeConstant)) *
                                    1e6;
            EXPECT_NEAR(rows[a][Deviation1].Value, expected, 1e-5 * expected);
            EXPECT_NEAR(chart[a], expected, 1e-5 * expected);
        }
        if (c.Polarity == 1) {
            const double mean = c.Rate * c.Amplitude * c.TimeConstant;
            EXPECT_NEAR(After(table, "nu·E[A]·tau·E(0) = "), mean, 1e-5 * mean);
            EXPECT_THAT(table, HasSubstr(" мкВ при всех alpha"));
        } else {
            EXPECT_THAT(table, HasSubstr("Среднее значение помехи 0: знак импульсов случайный"));
        }
    }
}

// 32 holds σn of the noise's chart, σ_imp of the interference's chart and their root
// sum of squares, row by row to the charts' six digits; 31 the same σ_imp. Without
// impulses σ_imp is 0 in every row and the total is the noise alone.
TEST(ImpulseFilesTest, TotalDeviationIsTheNoiseAndTheImpulsesTogether) {
    struct Case {
        const char* Name;
        Section In;
    };
    Section oneSign;
    oneSign.ImpulseAmplitude = 0.0002;
    oneSign.Rate = 5e4;
    oneSign.Polarity = 1;
    oneSign.Law = 1;
    Section none;
    none.Rate = 0;
    const Case cases[] = {
        {"the demo's source", Section{}}, {"fixed, one sign", oneSign}, {"no impulses", none}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const MemoryWorkspace w = Computed(c.In);
        const std::vector<double> noise = Samples(w, "output_app_2_cdn.txt");
        const std::vector<double> impulses = Samples(w, "output_app_1_cdp.txt");
        const auto alone = Rows(Text(w, "output_app_31.txt"), 5);
        const auto both = Rows(Text(w, "output_app_32.txt"), 7);
        ASSERT_EQ(alone.size(), 50u);
        ASSERT_EQ(both.size(), 50u);
        for (std::size_t a = 0; a < both.size(); ++a) {
            SCOPED_TRACE("A = " + std::to_string(a + 1));
            if (c.In.Rate == 0) {
                EXPECT_EQ(impulses[a], 0);
            }
            const double total = std::hypot(noise[a], impulses[a]);
            EXPECT_NEAR(both[a][Total32].Value, total, 1e-5 * total);
            EXPECT_NEAR(both[a][Noise32].Value, noise[a], 1e-5 * noise[a]);
            EXPECT_NEAR(both[a][Deviation32].Value, impulses[a], 1e-5 * impulses[a]);
            EXPECT_NEAR(alone[a][Deviation31].Value, impulses[a], 1e-5 * impulses[a]);
        }
    }
}

// Q(x), the Gaussian tail.
double Q(double x) { return 0.5 * std::erfc(x / std::numbers::sqrt2); }

// log10 Q(x) from the asymptotic series of erfc (four terms: relative error below
// 1e-13 at x ≥ 30).
double Log10Q(double x) {
    const double r = 1 / (x * x);
    const double series = 1 - r + 3 * r * r - 15 * r * r * r + 105 * r * r * r * r;
    return (-x * x / 2 - std::log(x) - 0.5 * std::log(2 * std::numbers::pi) + std::log(series)) /
           std::numbers::ln10;
}

// L = L_nom, no taps, ε = 0: h0 = U0·d. Without impulses 31 never errs (P_e = 0), and
// the law of 32 is the noise's Gaussian, whose P_e is the closed form: (2 − p)·Q(h0/(2σn))
// for AMI (a zero errs across both thresholds, a mark across one), Q(h0/σn) for NRZ.
TEST(ImpulseFilesTest, WithoutImpulsesTheNoiseAloneErrs) {
    struct Case {
        const char* Name;
        int Code;
        double P;
    };
    for (const Case& c :
         {Case{"AMI p = 1/2", 1, 0.5}, Case{"AMI p = 0.3", 1, 0.3}, Case{"NRZ p = 0.7", 3, 0.7}}) {
        SCOPED_TRACE(c.Name);
        Section s;
        s.NominalLength = s.Length;
        s.PhaseError = 0;
        s.Code = c.Code;
        s.Amplitude = SmallPulse;
        s.P = c.P;
        s.Rate = 0;
        const MemoryWorkspace w = Computed(s);
        const std::vector<double> noise = Samples(w, "output_app_2_cdn.txt");
        const auto alone = Rows(Text(w, "output_app_31.txt"), 5);
        const auto both = Rows(Text(w, "output_app_32.txt"), 7);
        ASSERT_EQ(both.size(), 50u);
        const double h0 = SmallPulse * 0.5 * 1e6;
        for (std::size_t a = 0; a < both.size(); ++a) {
            SCOPED_TRACE("A = " + std::to_string(a + 1));
            EXPECT_NEAR(alone[a][Pulse31].Value, h0, 1e-5 * h0);
            EXPECT_EQ(alone[a][Pe31].Value, 0);
            EXPECT_FALSE(alone[a][Pe31].Bound);
            EXPECT_EQ(alone[a][Log31].Value, MinusInfinity);
            const double pe = c.Code == 1 ? (2 - c.P) * Q(h0 / (2 * noise[a])) : Q(h0 / noise[a]);
            EXPECT_FALSE(both[a][Pe32].Bound);
            EXPECT_NEAR(both[a][Pe32].Value, pe, 1e-4 * pe);
            EXPECT_NEAR(both[a][Log32].Value, std::log10(pe), 1e-4);
        }
    }

    // The demo's pulse of a volt against microvolts of noise: P_e lies far below the
    // least double and below what the law resolves; it is written as a bound, with the
    // bound's logarithm beside it, which lies above the closed form's.
    Section s;
    s.Rate = 0;
    const MemoryWorkspace w = Computed(s);
    const std::vector<double> noise = Samples(w, "output_app_2_cdn.txt");
    const auto both = Rows(Text(w, "output_app_32.txt"), 7);
    ASSERT_EQ(both.size(), 50u);
    for (std::size_t a = 0; a < both.size(); ++a) {
        SCOPED_TRACE("A = " + std::to_string(a + 1));
        EXPECT_TRUE(both[a][Pe32].Bound);
        EXPECT_EQ(both[a][Pe32].Value, 1e-323);
        EXPECT_TRUE(both[a][Log32].Bound);
        EXPECT_LT(both[a][Log32].Value, -323);
        EXPECT_GT(both[a][Log32].Value, Log10Q(both[a][Pulse32].Value / (2 * noise[a])));
    }
}

// A faster stream or larger impulses lift σ_imp in every row of the chart and raise
// the error probability from the impulses alone (31) and with the noise (32) in
// every row, each a resolved number on a pulse a few noise deviations high.
TEST(ImpulseFilesTest, StrongerImpulsesRaiseTheInterferenceAndTheErrorProbability) {
    Section base;
    base.NominalLength = base.Length;
    base.PhaseError = 0;
    base.Code = 1;
    base.Amplitude = SmallPulse;
    base.ImpulseAmplitude = 2e-5;
    base.Rate = 1e5;
    Section faster = base;
    faster.Rate *= 4;
    Section larger = base;
    larger.ImpulseAmplitude *= 1.5;
    const MemoryWorkspace weaker = Computed(base);
    const std::vector<double> weakerChart = Samples(weaker, "output_app_1_cdp.txt");
    const auto weakerAlone = Rows(Text(weaker, "output_app_31.txt"), 5);
    const auto weakerBoth = Rows(Text(weaker, "output_app_32.txt"), 7);
    ASSERT_EQ(weakerAlone.size(), 50u);
    ASSERT_EQ(weakerBoth.size(), 50u);
    struct Case {
        const char* Name;
        Section Stronger;
    };
    for (const Case& c : {Case{"rate times 4", faster}, Case{"amplitude times 1.5", larger}}) {
        SCOPED_TRACE(c.Name);
        const MemoryWorkspace stronger = Computed(c.Stronger);
        const std::vector<double> chart = Samples(stronger, "output_app_1_cdp.txt");
        const auto alone = Rows(Text(stronger, "output_app_31.txt"), 5);
        const auto both = Rows(Text(stronger, "output_app_32.txt"), 7);
        ASSERT_EQ(alone.size(), 50u);
        ASSERT_EQ(both.size(), 50u);
        for (std::size_t a = 0; a < alone.size(); ++a) {
            SCOPED_TRACE("A = " + std::to_string(a + 1));
            EXPECT_GT(chart[a], weakerChart[a]);
            for (const Cell& cell :
                 {alone[a][Pe31], weakerAlone[a][Pe31], both[a][Pe32], weakerBoth[a][Pe32]})
                EXPECT_FALSE(cell.Bound);
            EXPECT_GT(alone[a][Pe31].Value, weakerAlone[a][Pe31].Value);
            EXPECT_GT(both[a][Pe32].Value, weakerBoth[a][Pe32].Value);
        }
    }
}

}  // namespace
