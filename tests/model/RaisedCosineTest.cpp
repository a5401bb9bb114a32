// The raised cosine against its own defining properties: zeros at the symbol
// instants, the vestigial symmetry about R/2, the limit where the first form is 0/0.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/RaisedCosine.h"
#include "model/Signal.h"

namespace {

TEST(RaisedCosineTest, PulseIsOneAtZeroAndZeroAtEveryOtherSymbolInstant) {
    // α = 0 is the plain sinc; at α = 0.5 the pole 1/(2α) = 1 falls on the first symbol instant,
    // so the zero there comes out of the limit, while at α = 0.00001 the pole, 50000, lies far
    // beyond n ≤ 40.
    for (const double alpha : {0.0, 0.00001, 0.1, 0.35, 0.5, 0.86001, 1.0}) {
        SCOPED_TRACE(alpha);
        EXPECT_DOUBLE_EQ(model::RaisedCosinePulse(0, alpha), 1);
        for (int n = 1; n <= 40; ++n) {
            EXPECT_LE(std::fabs(model::RaisedCosinePulse(n, alpha)), 1e-12) << n;
            // Exact equality: the pulse must be even to the last bit, not just within rounding.
            EXPECT_EQ(model::RaisedCosinePulse(n + 0.3, alpha), model::RaisedCosinePulse(-n - 0.3, alpha));
        }
    }
}

// sinc(u)·cos(παu)/(1 − (2αu)²) away from |u| = 1/(2α), and its limit π/4·sinc(1/(2α)) there.
TEST(RaisedCosineTest, SecondFormAgreesWithTheFirstAndHasTheLimitAtItsPole) {
    for (const double alpha : {0.25, 0.5, 0.8, 1.0}) {
        SCOPED_TRACE(alpha);
        for (const double u : {0.1, 0.37, 1.3, 2.9, 7.45}) {
            // The sample points miss the poles of these α, which are 2, 1, 0.625 and 0.5, so the
            // quotient written out here is always finite.
            const double first =
                model::Sinc(u) * std::cos(std::numbers::pi * alpha * u) / (1 - 4 * alpha * alpha * u * u);
            EXPECT_NEAR(model::RaisedCosinePulse(u, alpha), first, 1e-14) << u;
        }
        const double pole = 1 / (2 * alpha);
        // At u = 1/(2α) the quotient above is 0/0, so the pulse is checked against its limit
        // instead.
        EXPECT_NEAR(model::RaisedCosinePulse(pole, alpha), std::numbers::pi / 4 * model::Sinc(pole), 1e-15);
    }
}

TEST(RaisedCosineTest, GainAndItsMirrorAboutHalfTheRateAddToOne) {
    const double rate = 2.048;
    for (const double alpha : {1e-30, 0.00001, 0.2, 0.5, 1.0}) {
        SCOPED_TRACE(alpha);
        // Exactly one half at R/2 for every α, also at 1e-30, where the roll-off band is far
        // narrower than the spacing of doubles near f = 1.024.
        EXPECT_EQ(model::RaisedCosineGain(rate / 2, rate, alpha), 0.5);
        // About 98 frequencies from 0 up to R cover the pass band, the roll-off and the stop band,
        // and each pair with its mirror sums to 1 within 1e-15.
        for (double f = 0; f <= rate; f += rate / 97)
            EXPECT_NEAR(
                model::RaisedCosineGain(f, rate, alpha) + model::RaisedCosineGain(rate - f, rate, alpha), 1,
                1e-15)
                << f;
        // One part in 1e15 past the stop-band edge the gain is already exactly 0.
        EXPECT_EQ(model::RaisedCosineGain(model::StopBandEdge(rate, alpha) * (1 + 1e-15), rate, alpha), 0);
        // The gain is even in f.
        EXPECT_EQ(model::RaisedCosineGain(-0.1, rate, alpha), model::RaisedCosineGain(0.1, rate, alpha));
    }
}

}  // namespace
