// The spectrum of a Markov source against closed forms (polar NRZ, AMI, periodic
// chains made by hand), against the Fourier sum of the correlations the chain
// gives step by step, and against Parseval's identity by Gauss–Kronrod.

#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "model/LineCode.h"
#include "model/SymbolSpectrum.h"

namespace {

using model::LineCode;
using model::SymbolSpectrum;
constexpr double Pi = std::numbers::pi;

// θ over more than a period, both signs, the nulls and peaks of AMI among them.
std::vector<double> Angles() {
    std::vector<double> theta;
    for (int i = -40; i <= 90; ++i) theta.push_back(i * Pi / 20);
    theta.push_back(0.123);
    return theta;
}

model::SymbolChain HandMadeChain(std::vector<double> transition, std::vector<int> level) {
    model::SymbolChain chain;
    chain.States = level.size();
    chain.Transition = std::move(transition);
    chain.Level = std::move(level);
    chain.Stationary = model::StationaryLaw(chain.States, chain.Transition);
    return chain;
}

TEST(SymbolSpectrumTest, PolarNrzIsFlatAndItsMeanALine) {
    for (const double p : {0.5, 0.2, 0.9}) {
        SCOPED_TRACE(p);
        const SymbolSpectrum s(model::MakeSymbolChain(LineCode::PolarNrz, p));
        for (const double theta : Angles()) EXPECT_NEAR(s.Density(theta), 4 * p * (1 - p), 1e-15) << theta;
        EXPECT_NEAR(s.ContinuousPower(), 4 * p * (1 - p), 1e-15);
        const double mean2 = (2 * p - 1) * (2 * p - 1);
        EXPECT_NEAR(s.LinePower(), mean2, 1e-15);
        if (p == 0.5) {
            EXPECT_TRUE(s.Lines().empty());
        } else {
            ASSERT_EQ(s.Lines().size(), 1u);
            EXPECT_EQ(s.Lines()[0].Cycles, 0.0);
            EXPECT_NEAR(s.Lines()[0].Power, mean2, 1e-15);
        }
    }
}

// S_a(θ) = 2p(1 − p)(1 − cos θ)/(1 + r² − 2r·cos θ), r = 1 − 2p; sin²(θ/2) at p = ½.
TEST(SymbolSpectrumTest, AmiFollowsTheClosedForm) {
    for (const double p : {0.5, 0.3, 0.8}) {
        SCOPED_TRACE(p);
        const SymbolSpectrum s(model::MakeSymbolChain(LineCode::Ami, p));
        const double r = 1 - 2 * p;
        for (const double theta : Angles()) {
            const double closed =
                2 * p * (1 - p) * (1 - std::cos(theta)) / (1 + r * r - 2 * r * std::cos(theta));
            EXPECT_NEAR(s.Density(theta), closed, 1e-14) << theta;
            if (p == 0.5) {
                EXPECT_NEAR(s.Density(theta), std::pow(std::sin(theta / 2), 2), 1e-14) << theta;
            }
        }
        EXPECT_LE(s.Density(0), 1e-15);
        EXPECT_LE(s.Density(2 * Pi), 1e-15);
        EXPECT_TRUE(s.Lines().empty());
    }
}

// The resolvent against the plain sum Σ R_c(k)·exp(−jkθ) of the correlations the
// chain gives by powers of its matrix (HDB3 has mean 0, so R_c = R_a); 600 lags
// leave less than 1e-17 out at these p. And the line has no DC: the bounded
// running digital sum puts a null at θ = 0.
TEST(SymbolSpectrumTest, Hdb3DensityIsTheFourierSumOfItsCorrelationsWithANullAtZero) {
    for (const double p : {0.3, 0.5}) {
        SCOPED_TRACE(p);
        const model::SymbolChain chain = model::MakeSymbolChain(LineCode::Hdb3, p);
        const SymbolSpectrum s(chain);
        const std::vector<double> r = model::SymbolCorrelations(chain, 600);
        EXPECT_NEAR(s.ContinuousPower(), r[0], 1e-15);
        EXPECT_TRUE(s.Lines().empty());
        for (const double theta : Angles()) {
            double sum = r[0];
            for (std::size_t k = 1; k < r.size(); ++k) sum += 2 * r[k] * std::cos(double(k) * theta);
            EXPECT_NEAR(s.Density(theta), std::max(0.0, sum), 1e-13) << theta;
        }
    }
    for (const double p : {0.05, 0.5, 0.95})
        EXPECT_LE(SymbolSpectrum(model::MakeSymbolChain(LineCode::Hdb3, p)).Density(0), 1e-13) << p;
}

// Lags far apart go by binary powers of the matrix; they must give what the walk
// one step at a time gives. HDB3 at p = 0.9 keeps a mode of 0.9998 per step, so
// R_c is not yet 0 at lag 9999; at 2^62 it is.
TEST(SymbolSpectrumTest, AutocovarianceAtFarLagsMatchesTheStepwiseWalk) {
    const model::SymbolChain chain = model::MakeSymbolChain(LineCode::Hdb3, 0.9);
    const SymbolSpectrum s(chain);
    const std::vector<double> stepwise = model::SymbolCorrelations(chain, 9999);
    const std::vector<std::uint64_t> lags{9999, 0, 150, 1, 4000, 151, 7, 4000, 2};
    const std::vector<double> r = s.Autocovariance(lags);
    ASSERT_EQ(r.size(), lags.size());
    for (std::size_t i = 0; i < lags.size(); ++i) EXPECT_NEAR(r[i], stepwise[lags[i]], 1e-15) << lags[i];
    EXPECT_GT(std::fabs(stepwise[9999]), 1e-14);
    EXPECT_NEAR(s.Autocovariance(std::vector<std::uint64_t>{std::uint64_t{1} << 62})[0], 0, 1e-300);
}

// (1/2π)·∫S_a dθ over a period = R_c(0), and R_c(0) + Σc_r = E[a²] = P(a ≠ 0).
TEST(SymbolSpectrumTest, ParsevalHoldsForEveryCode) {
    for (const LineCode code : {LineCode::PolarNrz, LineCode::Ami, LineCode::Hdb3}) {
        for (const double p : {0.3, 0.7}) {
            SCOPED_TRACE(testing::Message() << "code " << static_cast<int>(code) << ", p " << p);
            const model::SymbolChain chain = model::MakeSymbolChain(code, p);
            const SymbolSpectrum s(chain);
            const double integral = 2 *
                                    boost::math::quadrature::gauss_kronrod<double, 61>::integrate(
                                        [&](double theta) { return s.Density(theta); }, 0.0, Pi, 15, 1e-13) /
                                    (2 * Pi);
            EXPECT_NEAR(integral, s.ContinuousPower(), 1e-12);
            EXPECT_NEAR(s.ContinuousPower() + s.LinePower(), 1 - model::SymbolLevelProbabilities(chain).Zero,
                        1e-14);
        }
    }
}

// Two chains of period 2 and 3, made by hand.
//   Every other symbol −1, the others ±1 i.i.d. (+1 with probability p): the mean
//   alternates between 2p − 1 and −1, which makes lines at θ = 0 of ((2p − 2)/2)²
//   and at θ = π of (2p/2)²; what is left is white of power ½·4p(1 − p).
//   +1, 0, −1 over and over: all lines, at θ = ±2π/3, ⅓ each.
TEST(SymbolSpectrumTest, PeriodicChainsHaveLinesAtTheirHarmonics) {
    const double p = 0.3;
    const SymbolSpectrum alternating(HandMadeChain({0, 0, 1, 0, 0, 1, p, 1 - p, 0}, {+1, -1, -1}));
    EXPECT_EQ(alternating.Period(), 2u);
    ASSERT_EQ(alternating.Lines().size(), 2u);
    EXPECT_EQ(alternating.Lines()[0].Cycles, 0.0);
    EXPECT_NEAR(alternating.Lines()[0].Power, (1 - p) * (1 - p), 1e-15);
    EXPECT_EQ(alternating.Lines()[1].Cycles, 0.5);
    EXPECT_NEAR(alternating.Lines()[1].Power, p * p, 1e-15);
    EXPECT_NEAR(alternating.ContinuousPower(), 2 * p * (1 - p), 1e-15);
    for (const double theta : Angles())
        EXPECT_NEAR(alternating.Density(theta), 2 * p * (1 - p), 1e-15) << theta;

    const SymbolSpectrum cycle(HandMadeChain({0, 1, 0, 0, 0, 1, 1, 0, 0}, {+1, 0, -1}));
    EXPECT_EQ(cycle.Period(), 3u);
    ASSERT_EQ(cycle.Lines().size(), 2u);
    EXPECT_NEAR(cycle.Lines()[0].Cycles, 1.0 / 3, 1e-15);
    EXPECT_NEAR(cycle.Lines()[1].Cycles, 2.0 / 3, 1e-15);
    for (const model::SymbolLine& line : cycle.Lines()) EXPECT_NEAR(line.Power, 1.0 / 3, 1e-15);
    EXPECT_NEAR(cycle.ContinuousPower(), 0, 1e-15);
    for (const double theta : Angles()) EXPECT_NEAR(cycle.Density(theta), 0, 1e-14) << theta;
}

TEST(SymbolSpectrumTest, MalformedChainsAreRefused) {
    struct Case {
        const char* Name;
        model::SymbolChain Chain;
    };
    model::SymbolChain good = model::MakeSymbolChain(LineCode::Ami, 0.5);
    model::SymbolChain offSum = good;
    offSum.Transition[1] += 1e-6;
    model::SymbolChain negative = good;
    negative.Transition[1] = -0.1;
    negative.Transition[2] += 0.1;
    model::SymbolChain shortLevels = good;
    shortLevels.Level.pop_back();
    model::SymbolChain badLaw = good;
    badLaw.Stationary[0] += 0.5;
    model::SymbolChain reducible;
    reducible.States = 2;
    reducible.Transition = {1, 0, 0, 1};
    reducible.Level = {1, -1};
    reducible.Stationary = {0.5, 0.5};
    const Case cases[] = {{"no state", model::SymbolChain{}}, {"row sum off 1", offSum},
                          {"negative probability", negative}, {"levels missing", shortLevels},
                          {"law not summing to 1", badLaw},   {"reducible", reducible}};
    for (const Case& c : cases) EXPECT_THROW(SymbolSpectrum{c.Chain}, std::invalid_argument) << c.Name;
    EXPECT_TRUE(std::isnan(SymbolSpectrum(good).Density(std::nan(""))));
}

}  // namespace
