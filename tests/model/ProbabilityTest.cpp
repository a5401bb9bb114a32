// Q(z) and its logarithm far into the tail, against erfc values worked by hand and
// the asymptotic series of ln Q.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "model/Probability.h"

namespace {

TEST(ProbabilityTest, GaussianTailAtKnownPoints) {
    struct Row {
        double z;
        double q;  // Q(z) to 17 digits, from erf's series and erfc's continued fraction in 80-digit decimals
    };
    for (const Row& row : {Row{0, 0.5}, Row{1, 1.5865525393145705e-01}, Row{-1, 8.4134474606854293e-01},
                           Row{3, 1.3498980316300946e-03}, Row{6, 9.8658764503769809e-10},
                           Row{10, 7.6198530241605255e-24}, Row{37, 5.7255712225245771e-300}}) {
        SCOPED_TRACE(row.z);
        EXPECT_NEAR(model::GaussianTail(row.z) / row.q, 1, 1e-13);
        EXPECT_NEAR(model::Log10GaussianTail(row.z), std::log10(row.q), 1e-12);
    }
}

TEST(ProbabilityTest, LogarithmGoesOnWhereTheProbabilityUnderflows) {
    // Where Q is still a double, the series and erfc meet without a step.
    EXPECT_NEAR(model::Log10GaussianTail(37.49), std::log10(model::GaussianTail(37.49)), 1e-11);
    EXPECT_EQ(model::GaussianTail(1e5), 0.0);
    // ln Q(z) = −z²/2 − ln(z·√(2π)) − 1/z² + …: at z = 1e5 the last term is 1e-10.
    const double z = 1e5;
    const double expected =
        (-z * z / 2 - std::log(z * std::sqrt(2 * std::numbers::pi))) * std::numbers::log10e;
    EXPECT_NEAR(model::Log10GaussianTail(z) / expected, 1, 1e-15);
    EXPECT_EQ(model::Log10GaussianTail(std::numeric_limits<double>::infinity()),
              -std::numeric_limits<double>::infinity());
    EXPECT_EQ(model::Log10GaussianTail(-std::numeric_limits<double>::infinity()), 0.0);
}

TEST(ProbabilityTest, LogarithmsAddAsProbabilities) {
    const double minusInfinity = -std::numeric_limits<double>::infinity();
    EXPECT_NEAR(model::Log10Sum(std::log10(0.25), std::log10(0.5)), std::log10(0.75), 1e-15);
    EXPECT_NEAR(model::Log10Sum(-1e9, -1e9), -1e9 + std::log10(2.0), 1e-6);
    EXPECT_EQ(model::Log10Sum(-400, minusInfinity), -400);
    EXPECT_EQ(model::Log10Sum(minusInfinity, minusInfinity), minusInfinity);
    EXPECT_EQ(model::ProbabilityOfLog10(-400), 0.0);
    EXPECT_NEAR(model::ProbabilityOfLog10(-3), 1e-3, 1e-18);
}

}  // namespace
