// Calculator 3 in memory, through its description, on sections made for each test
// (the medium and the noise run first, as the suite runs them): without impulses the
// density is the Gaussian of the noise at the channel's roll-off, over the range that
// leaves 1e-6 outside; without noise either it is one spike at 0; and stronger
// impulses fatten the tails.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "calculators/ImpulseSections.h"
#include "calculators/impulsedensity/ImpulseDensityCalculator.h"

namespace {

using impulsetest::After;
using impulsetest::ReadChart;
using impulsetest::Rows;
using impulsetest::Section;
using impulsetest::Text;
using ::testing::HasSubstr;

MemoryWorkspace Computed(const Section& s) {
    MemoryWorkspace w = impulsetest::Prepared(s);
    ImpulseDensityCalculator().Run(w);
    return w;
}

// The columns of the table of output_app_3_dpw.txt.
enum Table3 { X3, W3, Amplitude3 };

// 2·Q(z) = 1e-6: the half range of the Gaussian outside which 1e-6 is left.
constexpr double GaussianHalfRange = 4.891638475698655;

// ν = 0: the law is N(0, σn²) with σn the noise formula's at the channel's α: W(x_j)
// its density, P(|x| > |x_j|)
// its two tails, the automatic X where they hold 1e-6, and the chart the same W; at
// every roll-off, the widest the noise formula takes among them.
TEST(ImpulseDensityFilesTest, WithoutImpulsesTheDensityIsTheGaussianOfTheNoise) {
    struct Case {
        const char* Name;
        double RollOff;
        int Points;
        double HalfRange;  // µV, 0: automatic
    };
    const Case cases[] = {
        {"alpha 0.8, 49 points, automatic", 0.8, 49, 0},
        {"alpha 0.99, 199 points, automatic", 0.99, 199, 0},
        {"alpha 0.3, 3 points, 12 µV", 0.3, 3, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Section s;
        s.Rate = 0;
        s.RollOff = c.RollOff;
        s.Points = c.Points;
        s.HalfRange = c.HalfRange;
        const MemoryWorkspace w = Computed(s);
        const std::string table = Text(w, "output_app_3_dpw.txt");
        const double sigma = After(table, "sigma_n(alpha) = ");
        EXPECT_EQ(After(table, "sigma_imp = "), 0);
        EXPECT_EQ(After(table, "sqrt(sigma_n^2 + sigma_imp^2) = "), sigma);
        const auto rows = Rows(table, 3);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.Points));
        const double x = c.HalfRange > 0 ? c.HalfRange : GaussianHalfRange * sigma;
        EXPECT_NEAR(rows.back()[X3].Value, x, 1e-5 * x);
        const impulsetest::Chart chart = ReadChart(w, "output_app_3_gcpw.txt");
        EXPECT_EQ(chart.Count, c.Points);
        EXPECT_EQ(chart.Step, 800 / c.Points);
        ASSERT_EQ(chart.Samples.size(), rows.size());
        for (std::size_t j = 0; j < rows.size(); ++j) {
            SCOPED_TRACE("j = " + std::to_string(j + 1));
            const double z = rows[j][X3].Value / sigma;
            const double density = std::exp(-z * z / 2) / (std::sqrt(2 * std::numbers::pi) * sigma);
            const double outside = std::erfc(std::fabs(z) / std::numbers::sqrt2);
            EXPECT_FALSE(rows[j][W3].Bound);
            EXPECT_NEAR(rows[j][W3].Value, density, 1e-4 * density);
            EXPECT_NEAR(chart.Samples[j], density, 1e-4 * density);
            EXPECT_NEAR(rows[j][Amplitude3].Value, outside, 1e-4 * outside);
        }
    }
}

// Neither impulses nor noise (a noise sweep of zeros, as at 0 K): all the probability
// at 0, drawn as one spike of the step's reciprocal over ±1 µV.
TEST(ImpulseDensityFilesTest, WithoutImpulsesAndNoiseAllIsAtZero) {
    Section s;
    s.Rate = 0;
    MemoryWorkspace w = impulsetest::Prepared(s);
    w.Files["input_app_2.txt"] =
        "100\r\n16\r\n50\r\n1\r\n1\r\n1e+06\r\n1.38e-23\r\n6\r\n75\r\n0\r\n2.048e+06\r\n1\r\n";
    std::string zeros = "50\r\n16\r\n";
    for (int a = 0; a < 50; ++a) zeros += "0            ";
    w.Files["output_app_2_cdn.txt"] = zeros + "\r\n";
    ImpulseDensityCalculator().Run(w);
    const std::string table = Text(w, "output_app_3_dpw.txt");
    EXPECT_THAT(table, HasSubstr("ни импульсов, ни шума"));
    const auto rows = Rows(table, 3);
    ASSERT_EQ(rows.size(), 49u);
    EXPECT_NEAR(rows.back()[X3].Value, 1, 1e-6);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        EXPECT_EQ(rows[j][W3].Value, j == 24 ? 24 : 0) << j;
        EXPECT_EQ(rows[j][Amplitude3].Value, 0) << j;
    }
}

// A faster stream or larger impulses: a larger σ_imp, and at the outer points of a
// fixed range a larger density in the chart and a larger P(|x| > |x_j|) in the table.
TEST(ImpulseDensityFilesTest, StrongerImpulsesFattenTheTails) {
    Section base;
    base.NominalLength = base.Length;
    base.PhaseError = 0;
    base.ImpulseAmplitude = 2e-5;
    base.Rate = 1e5;
    base.HalfRange = 60;
    Section faster = base;
    faster.Rate *= 4;
    Section larger = base;
    larger.ImpulseAmplitude *= 1.5;
    const MemoryWorkspace weaker = Computed(base);
    const std::string weakerTable = Text(weaker, "output_app_3_dpw.txt");
    const auto weakerRows = Rows(weakerTable, 3);
    const std::vector<double> weakerChart = ReadChart(weaker, "output_app_3_gcpw.txt").Samples;
    ASSERT_EQ(weakerRows.size(), 49u);
    struct Case {
        const char* Name;
        Section Stronger;
    };
    for (const Case& c : {Case{"rate times 4", faster}, Case{"amplitude times 1.5", larger}}) {
        SCOPED_TRACE(c.Name);
        const MemoryWorkspace stronger = Computed(c.Stronger);
        const std::string table = Text(stronger, "output_app_3_dpw.txt");
        EXPECT_GT(After(table, "sigma_imp = "), After(weakerTable, "sigma_imp = "));
        const auto rows = Rows(table, 3);
        const std::vector<double> chart = ReadChart(stronger, "output_app_3_gcpw.txt").Samples;
        ASSERT_EQ(rows.size(), 49u);
        ASSERT_EQ(chart.size(), 49u);
        for (const std::size_t j : {std::size_t{0}, std::size_t{1}, std::size_t{47}, std::size_t{48}}) {
            SCOPED_TRACE("j = " + std::to_string(j + 1));
            EXPECT_GT(chart[j], weakerChart[j]);
            EXPECT_GT(rows[j][Amplitude3].Value, weakerRows[j][Amplitude3].Value);
        }
    }
}

}  // namespace
