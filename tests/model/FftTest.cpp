// The real transforms against the definition, for even, odd and power-of-two sizes.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "model/Fft.h"

namespace {

using model::Complex;

// Checks ForwardRealFft against the direct DFT sum on random inputs in [−1, 1), then that
// InverseRealFft restores them, over odd, even and power-of-two sizes.
TEST(FftTest, ForwardMatchesTheDefinitionAndInverseUndoesIt) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(-1, 1);
    for (const std::size_t n : {2u, 3u, 6u, 7u, 12u, 64u, 1000u}) {
        SCOPED_TRACE(n);
        std::vector<double> x(n);
        for (double& v : x) v = uniform(random);
        const std::vector<Complex> spectrum = model::ForwardRealFft(x);
        // Only bins 0 to n/2 are returned: n = 7 gives 4 bins.
        ASSERT_EQ(spectrum.size(), n / 2 + 1);
        for (std::size_t k = 0; k <= n / 2; ++k) {
            Complex direct = 0;
            // Reducing k·m modulo n keeps the phase below 2π, so the reference sum loses no
            // accuracy at large k·m.
            for (std::size_t m = 0; m < n; ++m)
                direct += x[m] * std::polar(1.0, -2 * std::numbers::pi * double(k * m % n) / double(n));
            // Rounding builds up over n terms, so the tolerance grows with n.
            EXPECT_NEAR(std::abs(spectrum[k] - direct), 0, 1e-12 * double(n)) << k;
        }
        const std::vector<double> back = model::InverseRealFft(spectrum, n);
        for (std::size_t m = 0; m < n; ++m) EXPECT_NEAR(back[m], x[m], 1e-14 * double(n)) << m;
    }
}

TEST(FftTest, InverseOfOneCoefficientIsACosine) {
    const std::size_t n = 16;
    std::vector<Complex> spectrum(n / 2 + 1, 0.0);
    spectrum[3] = Complex(0, double(n) / 2);  // (n/2)·i at k = 3: −sin(2π·3m/n)
    // Getting −sin from (n/2)·i implies a 1/n scale, with each interior bin counted twice for its
    // conjugate.
    const std::vector<double> x = model::InverseRealFft(spectrum, n);
    for (std::size_t m = 0; m < n; ++m)
        EXPECT_NEAR(x[m], -std::sin(2 * std::numbers::pi * 3 * double(m) / double(n)), 1e-15);
}

TEST(FftTest, SizeThatDoesNotMatchIsRefused) {
    // Five bins are needed for n = 8, so four are refused.
    EXPECT_THROW(model::InverseRealFft(std::vector<Complex>(4), 8), std::invalid_argument);
    EXPECT_THROW(model::ForwardRealFft(std::vector<double>(1)), std::invalid_argument);
    // NextPowerOfTwo gives the smallest power of two not below its argument: 1 gives 1, 1025 gives
    // 2048.
    EXPECT_EQ(model::NextPowerOfTwo(1), 1u);
    EXPECT_EQ(model::NextPowerOfTwo(1025), 2048u);
}

}  // namespace
