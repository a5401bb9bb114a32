// The chains of polar NRZ and AMI against their closed-form statistics.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "model/LineCode.h"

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

TEST(LineCodeTest, MarkProbabilityOutsideTheOpenIntervalIsRefused) {
    for (const double p : {0.0, 1.0, -0.1, std::nan("")})
        EXPECT_THROW(model::MakeSymbolChain(LineCode::Ami, p), std::invalid_argument) << p;
}

}  // namespace
