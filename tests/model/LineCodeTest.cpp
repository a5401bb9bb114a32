// The chains of the line codes: polar NRZ and AMI against their closed-form
// statistics, HDB3 against its encoder run on random bits.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "model/LineCode.h"
#include "support/LineCodeSimulation.h"

namespace {

using model::LineCode;

TEST(LineCodeTest, PolarNrzHasIndependentSymbolsOfMeanTwoPMinusOne) {
    for (const double p : {0.5, 0.2, 0.9}) {
        SCOPED_TRACE(p);
        const model::SymbolChain chain = model::MakeSymbolChain(LineCode::PolarNrz, p);
        const auto law = model::SymbolLevelProbabilities(chain);
        EXPECT_NEAR(law.Plus, p, 1e-15);
        EXPECT_NEAR(law.Minus, 1 - p, 1e-15);
        EXPECT_EQ(law.Zero, 0.0);
        const std::vector<double> r = model::SymbolCorrelations(chain, 4);
        EXPECT_NEAR(r[0], 1, 1e-15);
        for (int k = 1; k <= 4; ++k) EXPECT_NEAR(r[k], (2 * p - 1) * (2 * p - 1), 1e-15) << k;
    }
}

// AMI: R_a(0) = p, R_a(k) = −p²·(1 − 2p)^(k−1) for k ≥ 1 (the polarity of the next
// mark after k intervals flips with each mark in between), mean 0.
TEST(LineCodeTest, AmiCorrelationsFollowTheClosedForm) {
    for (const double p : {0.5, 0.3, 0.8}) {
        SCOPED_TRACE(p);
        const model::SymbolChain chain = model::MakeSymbolChain(LineCode::Ami, p);
        EXPECT_NEAR(model::SymbolMean(chain), 0, 1e-15);
        const auto law = model::SymbolLevelProbabilities(chain);
        EXPECT_NEAR(law.Plus, p / 2, 1e-15);
        EXPECT_NEAR(law.Minus, p / 2, 1e-15);
        const std::vector<double> r = model::SymbolCorrelations(chain, 6);
        EXPECT_NEAR(r[0], p, 1e-15);
        for (int k = 1; k <= 6; ++k) EXPECT_NEAR(r[k], -p * p * std::pow(1 - 2 * p, k - 1), 1e-15) << k;
    }
}

// R_a(0) = 0.551 and R_a(±1) = −0.284 at p = ½ are figures of a long simulation
// rounded to three decimals, so the chain must lie within half a unit of the last
// one (it gives 0.55054 and −0.28387).
TEST(LineCodeTest, Hdb3ChainGivesTheCorrelationsOfALongSimulationAtOneHalf) {
    const model::SymbolChain chain = model::MakeSymbolChain(LineCode::Hdb3, 0.5);
    const std::vector<double> r = model::SymbolCorrelations(chain, 1);
    EXPECT_NEAR(r[0], 0.551, 0.0005);
    EXPECT_NEAR(r[1], -0.284, 0.0005);
}

// The chain against the encoder written from the rule, on 2^20 random bits: level
// probabilities and correlations to lag 8 within 0.005, five standard errors of
// such an estimate (measured by batch means: at most 0.001).
TEST(LineCodeTest, Hdb3ChainMatchesTheEncoderOnRandomBits) {
    constexpr std::size_t Count = 1 << 20;
    constexpr int MaxLag = 8;
    for (const double p : {0.3, 0.7}) {
        SCOPED_TRACE(p);
        const model::SymbolChain chain = model::MakeSymbolChain(LineCode::Hdb3, p);
        const std::vector<int> a = testsupport::SimulateLineCode(LineCode::Hdb3, Count, p, 23);
        const auto law = model::SymbolLevelProbabilities(chain);
        // Plain arrays in the loops: unoptimised in the sanitizer build.
        const int* symbols = a.data();
        double plus = 0;
        double minus = 0;
        for (std::size_t n = 0; n < Count; ++n) {
            plus += symbols[n] > 0 ? 1 : 0;
            minus += symbols[n] < 0 ? 1 : 0;
        }
        EXPECT_NEAR(law.Plus, plus / Count, 0.005);
        EXPECT_NEAR(law.Minus, minus / Count, 0.005);
        EXPECT_NEAR(law.Plus, law.Minus, 1e-14);
        EXPECT_NEAR(model::SymbolMean(chain), 0, 1e-14);
        const std::vector<double> r = model::SymbolCorrelations(chain, MaxLag);
        for (int k = 0; k <= MaxLag; ++k) {
            double sum = 0;
            for (std::size_t n = 0; n + k < Count; ++n) sum += symbols[n] * symbols[n + k];
            EXPECT_NEAR(r[k], sum / double(Count - k), 0.005) << "lag " << k;
        }
    }
}

// What holds exactly, from the chain alone: four zeros in a row have probability
// 0 (a run of four is always substituted), and every row is a law, also near
// p = 0 and 1, where the substitution's q⁴ and p/(1 − q³) are most exposed to
// rounding.
TEST(LineCodeTest, Hdb3ChainNeverSendsFourZeros) {
    for (const double p : {0.01, 0.5, 0.99}) {
        SCOPED_TRACE(p);
        const model::SymbolChain chain = model::MakeSymbolChain(LineCode::Hdb3, p);
        // w = the stationary law restricted to zero-emitting states, carried on
        // through three more zeros.
        std::vector<double> w(chain.States);
        for (std::size_t i = 0; i < chain.States; ++i) w[i] = chain.Level[i] == 0 ? chain.Stationary[i] : 0;
        for (int step = 0; step < 3; ++step) {
            std::vector<double> next(chain.States, 0.0);
            for (std::size_t i = 0; i < chain.States; ++i)
                for (std::size_t j = 0; j < chain.States; ++j)
                    if (chain.Level[j] == 0) next[j] += w[i] * chain.P(i, j);
            w = next;
        }
        double fourZeros = 0;
        for (const double x : w) fourZeros += x;
        EXPECT_EQ(fourZeros, 0.0);
        for (std::size_t i = 0; i < chain.States; ++i) {
            double row = 0;
            for (std::size_t j = 0; j < chain.States; ++j) {
                EXPECT_GE(chain.P(i, j), 0.0);
                row += chain.P(i, j);
            }
            EXPECT_NEAR(row, 1, 1e-15) << "state " << i;
        }
    }
}

TEST(LineCodeTest, MarkProbabilityOutsideTheOpenIntervalIsRefused) {
    for (const LineCode code : {LineCode::Ami, LineCode::Hdb3, LineCode::PolarNrz})
        for (const double p : {0.0, 1.0, -0.1, std::nan("")})
            EXPECT_THROW(model::MakeSymbolChain(code, p), std::invalid_argument) << p;
}

// Mark probabilities near 0 and 1 leave some transitions tiny: the stationary law
// keeps every weight's relative accuracy, never goes negative, and the AMI marks keep
// their closed-form share.
TEST(LineCodeTest, StationaryLawKeepsItsAccuracyForNearlyCertainBits) {
    for (const double p : {1e-15, 1e-6, 1 - 1e-6, 1 - 1e-12}) {
        SCOPED_TRACE(p);
        for (const LineCode code : {LineCode::Ami, LineCode::Hdb3, LineCode::PolarNrz}) {
            const model::SymbolChain chain = model::MakeSymbolChain(code, p);
            double total = 0;
            for (const double weight : chain.Stationary) {
                EXPECT_GE(weight, 0);
                total += weight;
            }
            EXPECT_NEAR(total, 1, 1e-14);
        }
        const auto ami = model::SymbolLevelProbabilities(model::MakeSymbolChain(LineCode::Ami, p));
        EXPECT_NEAR(ami.Plus / (p / 2), 1, 1e-12);
    }
}

}  // namespace
