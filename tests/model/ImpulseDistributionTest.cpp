// The law of the impulse interference at the decision instant: against the Gaussian
// when there are no impulses, Campbell's moments in closed form, the Poisson and
// Skellam masses of a rectangular response, the direct inversion of the exact
// characteristic function by quadrature, and seeded simulations of every amplitude
// law and polarity.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/bessel.hpp>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "ImpulseReference.h"
#include "model/ImpulseDistribution.h"
#include "model/LineCode.h"
#include "model/Probability.h"

namespace {

using model::ImpulseAmplitudeLaw;
using model::ImpulseDistribution;
using model::ImpulsePolarity;
using model::ImpulseSource;

ImpulseSource Source(ImpulseAmplitudeLaw law, ImpulsePolarity polarity, double rate) {
    ImpulseSource source;
    source.Amplitude = 1;
    source.TimeConstant = 0.244;
    source.RatePerSecond = rate;
    source.Law = law;
    source.Polarity = polarity;
    return source;
}

std::string Describe(ImpulseAmplitudeLaw law, ImpulsePolarity polarity, double noise) {
    return std::string(law == ImpulseAmplitudeLaw::Fixed ? "fixed" : "exponential") + ", " +
           (polarity == ImpulsePolarity::OneSign ? "one sign" : "random sign") + ", σn " +
           testing::PrintToString(noise);
}

// ∫W dx and ∫x²W dx − mean² by the midpoint rule on quarter cells over the window:
// exact for the cell histogram, and of the cubic to far below 1e-4.
struct DensityMoments {
    double Mass = 0, Mean = 0, Variance = 0;
};

DensityMoments IntegrateDensity(const ImpulseDistribution& law) {
    const auto& d = law.Diagnostics();
    const double h = d.CellWidth / 4;
    long double mass = 0, first = 0, second = 0;
    for (double x = d.WindowLow + h / 2; x < d.WindowHigh; x += h) {
        const double w = law.Density(x).Value;
        mass += w * h;
        first += w * h * x;
        second += w * h * x * x;
    }
    DensityMoments m;
    m.Mass = static_cast<double>(mass);
    m.Mean = static_cast<double>(first / mass);
    m.Variance = static_cast<double>(second / mass) - m.Mean * m.Mean;
    return m;
}

TEST(ImpulseDistributionTest, WithoutImpulsesTheLawIsTheGaussian) {
    const double sigma = 0.013;
    const ImpulseSource source = Source(ImpulseAmplitudeLaw::Exponential, ImpulsePolarity::RandomSign, 0);
    const auto y =
        model::InterferenceAtDecision(source.TimeConstant, impulse_reference::IdealLowPass{1}.Equaliser());
    const ImpulseDistribution law(source, y, sigma);
    EXPECT_EQ(law.ExpectedVariance(), sigma * sigma);
    for (const double z : {0.0, 0.3, -1.1, 2.5, -4.0, 6.0}) {
        SCOPED_TRACE(z);
        const double density = std::exp(-z * z / 2) / std::sqrt(2 * std::numbers::pi) / sigma;
        const auto w = law.Density(z * sigma);
        EXPECT_TRUE(w.Resolved);
        EXPECT_NEAR(w.Value / density, 1, 1e-7);
        const auto above = law.ProbabilityAbove(z * sigma);
        const auto below = law.ProbabilityBelow(-z * sigma);
        EXPECT_TRUE(above.Resolved && below.Resolved);
        EXPECT_NEAR(above.Value / model::GaussianTail(z), 1, 1e-7);
        EXPECT_NEAR(below.Value / model::GaussianTail(z), 1, 1e-7);
    }
    // Down to cells of 1e-13 of the peak (7.7σ here) the tails are resolved and
    // right; beyond, where the cells are rounding noise or outside the window, they
    // are bounds and say so: at least the tail, at most the Chernoff bound of the
    // Gaussian, e^(−z²/2), as the table of θ finds it (within 5 % in the exponent).
    const auto deep = law.ProbabilityAbove(7.5 * sigma);
    EXPECT_TRUE(deep.Resolved);
    EXPECT_NEAR(deep.Value / model::GaussianTail(7.5), 1, 1e-3);
    EXPECT_NEAR(law.ProbabilityAbove(7 * sigma).Value / model::GaussianTail(7), 1, 1e-4);
    for (const double z : {8.5, 12.0, 30.0}) {
        SCOPED_TRACE(z);
        for (const auto& tail : {law.ProbabilityAbove(z * sigma), law.ProbabilityBelow(-z * sigma)}) {
            EXPECT_FALSE(tail.Resolved);
            EXPECT_GE(tail.Value, model::GaussianTail(z));
            EXPECT_LE(tail.Value, std::exp(-0.95 * z * z / 2));
        }
    }
    // X with P(|Z| > X) = 1e-6: Q(X/σ) = 5e-7.
    double low = 0, high = 10;
    for (int i = 0; i < 100; ++i) {
        const double z = (low + high) / 2;
        (model::GaussianTail(z) > 5e-7 ? low : high) = z;
    }
    EXPECT_NEAR(law.HalfRange(1e-6) / (sigma * low), 1, 1e-6);
}

// The table of M points for a calculator: x_j = −X + (j − 1)·2X/(M − 1), W, the
// bin's mass over its width and P(|Z| > x_j), against the Gaussian's closed forms.
TEST(ImpulseDistributionTest, TableOfMPointsMatchesTheGaussian) {
    const double sigma = 0.02;
    const ImpulseSource source = Source(ImpulseAmplitudeLaw::Fixed, ImpulsePolarity::OneSign, 0);
    model::SampledInterference y;
    y.Step = 1;
    y.Samples = {0.0};
    const ImpulseDistribution law(source, y, sigma);
    const double x = 4 * sigma;
    const int m = 49;
    const model::ImpulseLawTable table = model::TabulateImpulseLaw(law, x, m);
    ASSERT_EQ(table.Points.size(), std::size_t{m});
    EXPECT_EQ(table.Points.front(), -x);
    EXPECT_EQ(table.Points[24], 0.0);
    EXPECT_EQ(table.Points.back(), x);
    const double h = 2 * x / (m - 1);
    for (int j = 0; j < m; ++j) {
        SCOPED_TRACE(j);
        const double xj = -x + j * h;
        EXPECT_NEAR(table.Points[j], xj, 1e-15);
        const double z = xj / sigma;
        EXPECT_NEAR(table.Density[j].Value * sigma * std::sqrt(2 * std::numbers::pi), std::exp(-z * z / 2),
                    1e-7);
        const double bin =
            model::GaussianTail((xj - h / 2) / sigma) - model::GaussianTail((xj + h / 2) / sigma);
        EXPECT_NEAR(table.BinDensity[j].Value * h / bin, 1, 1e-6);
        EXPECT_NEAR(table.Amplitude[j].Value, xj < 0 ? 1.0 : 2 * model::GaussianTail(z), 1e-7);
        EXPECT_TRUE(table.Density[j].Resolved && table.BinDensity[j].Resolved && table.Amplitude[j].Resolved);
    }
    EXPECT_THROW(model::TabulateImpulseLaw(law, 0, m), std::invalid_argument);
    EXPECT_THROW(model::TabulateImpulseLaw(law, x, 1), std::invalid_argument);
}

// ∫W = 1, the mean and the variance of W against Campbell's theorem in closed form
// for the ideal low pass, each law and polarity, with and without noise; and every
// resolved tail below its Chernoff bound, which comes from another route.
TEST(ImpulseDistributionTest, MomentsOfTheLawAreCampbells) {
    const double band = 1;
    const auto y = model::InterferenceAtDecision(0.244, impulse_reference::IdealLowPass{band}.Equaliser());
    for (const auto law : {ImpulseAmplitudeLaw::Fixed, ImpulseAmplitudeLaw::Exponential}) {
        for (const auto polarity : {ImpulsePolarity::OneSign, ImpulsePolarity::RandomSign}) {
            for (const double noise : {0.0, 0.02}) {
                SCOPED_TRACE(Describe(law, polarity, noise));
                const ImpulseSource source = Source(law, polarity, 2e5);
                const ImpulseDistribution z(source, y, noise);
                const double nu = 0.2;
                const double tau = source.TimeConstant;
                const double meanSquare = law == ImpulseAmplitudeLaw::Fixed ? 1 : 2;
                const double variance =
                    nu * meanSquare * tau / std::numbers::pi * std::atan(2 * std::numbers::pi * band * tau) +
                    noise * noise;
                const double mean = polarity == ImpulsePolarity::OneSign ? nu * tau : 0.0;
                const DensityMoments m = IntegrateDensity(z);
                EXPECT_NEAR(m.Mass, 1, 1e-4);
                EXPECT_NEAR(m.Mean, mean, 1e-4 * std::sqrt(variance));
                EXPECT_NEAR(m.Variance / variance, 1, 1e-4);
                EXPECT_NEAR(z.Variance() / variance, 1, 1e-4);
                EXPECT_EQ(z.Diagnostics().VarianceExcess, 0.0);
                EXPECT_LT(std::fabs(z.Diagnostics().GridSquareMismatch), 1e-4);
                for (double t = 0.05; t < 3; t *= 1.5) {
                    const auto above = z.ProbabilityAbove(mean + t);
                    const auto below = z.ProbabilityBelow(mean - t);
                    if (above.Resolved) {
                        EXPECT_LE(above.Value, z.ChernoffAbove(mean + t)) << t;
                    }
                    if (below.Resolved) {
                        EXPECT_LE(below.Value, z.ChernoffBelow(mean - t)) << t;
                    }
                }
            }
        }
    }
}

// y = c on [0, 1 µs): each impulse adds U·c, so with the fixed law the sum is U·c
// times a Poisson count of mean ν·1 µs (one sign) or times the difference of two
// counts of half that mean, the Skellam law e^-λ·I_k(λ) (random sign). With σn = 0
// these are atoms — the one at 0 of mass e^-λ is the chance of no impulse at all.
TEST(ImpulseDistributionTest, RectangularResponseGivesPoissonMasses) {
    model::SampledInterference y;
    const double c = 0.3;
    y.Step = 0.01;
    y.Samples.assign(100, c);
    y.Integral = c;
    y.SquareIntegral = c * c;
    const double lambda = 2.5;
    for (const auto polarity : {ImpulsePolarity::OneSign, ImpulsePolarity::RandomSign}) {
        for (const double noise : {0.0, 1e-3}) {
            SCOPED_TRACE(Describe(ImpulseAmplitudeLaw::Fixed, polarity, noise));
            const ImpulseSource source = Source(ImpulseAmplitudeLaw::Fixed, polarity, lambda * 1e6);
            const ImpulseDistribution z(source, y, noise);
            const bool oneSign = polarity == ImpulsePolarity::OneSign;
            for (int k = oneSign ? 0 : -12; k <= 12; ++k) {
                const double expected =
                    oneSign ? std::exp(-lambda + k * std::log(lambda) - std::lgamma(k + 1.0))
                            : std::exp(-lambda) * boost::math::cyl_bessel_i(std::abs(k), lambda);
                const double mass =
                    z.ProbabilityBelow((k + 0.5) * c).Value - z.ProbabilityBelow((k - 0.5) * c).Value;
                EXPECT_NEAR(mass, expected, 1e-9 * expected + 1e-15) << k;
            }
        }
    }
}

// ln Φ(v) = ν·Σ Δt·(φ(v·y_i) − 1) − σn²v²/2 over every sample, and
// W(x) = (1/π)·∫₀^∞ Re[Φ(v)·e^(−jvx)] dv by Gauss–Kronrod: the density with no
// histogram, no lattice and no FFT. The lattice's error falls as Δx² (4e-5 of the
// peak at 2^16 cells for the exponential law here, 1e-6 at 2^18).
TEST(ImpulseDistributionTest, DensityMatchesTheDirectInversionOfTheCharacteristicFunction) {
    model::SampledInterference y;
    y.Step = 0.005;
    y.StartTime = 0;
    for (double t = 0; t < 6; t += y.Step)
        y.Samples.push_back(0.4 * std::exp(-t / 0.5) * std::cos(2 * std::numbers::pi * 0.8 * t));
    for (const double v : y.Samples) {
        y.Integral += v * y.Step;
        y.SquareIntegral += v * v * y.Step;
    }
    const double noise = 0.02;
    for (const auto law : {ImpulseAmplitudeLaw::Fixed, ImpulseAmplitudeLaw::Exponential}) {
        for (const auto polarity : {ImpulsePolarity::OneSign, ImpulsePolarity::RandomSign}) {
            SCOPED_TRACE(Describe(law, polarity, noise));
            const ImpulseSource source = Source(law, polarity, 4e5);
            const ImpulseDistribution z(source, y, noise);
            const double nu = source.RatePerSecond * 1e-6;
            const auto phi = [&](double w) -> std::complex<double> {
                const bool fixed = law == ImpulseAmplitudeLaw::Fixed;
                if (polarity == ImpulsePolarity::OneSign)
                    return fixed ? std::polar(1.0, w) : 1.0 / std::complex<double>(1, -w);
                return fixed ? std::cos(w) : 1 / (1 + w * w);
            };
            const auto characteristic = [&](double v) {
                std::complex<double> sum = 0;
                for (const double s : y.Samples) sum += phi(v * source.Amplitude * s) - 1.0;
                return std::exp(nu * y.Step * sum - noise * noise * v * v / 2);
            };
            const double top = std::sqrt(2 * 45.0) / noise;
            double peak = 0;
            for (double x = -0.3; x <= 0.6; x += 0.05) peak = std::max(peak, z.Density(x).Value);
            for (const double x : {-0.2, -0.05, 0.0, 0.03, 0.1, 0.25, 0.5}) {
                double direct = 0;
                for (double a = 0; a < top; a += 20) {
                    direct += boost::math::quadrature::gauss_kronrod<double, 31>::integrate(
                        [&](double v) { return (characteristic(v) * std::polar(1.0, -v * x)).real(); }, a,
                        std::min(top, a + 20), 0);
                }
                direct /= std::numbers::pi;
                EXPECT_NEAR(z.Density(x).Value, direct, 1e-4 * peak) << x;
            }
        }
    }
}

// Every law and polarity against 4·10^6 seeded instants of the stream through a
// raised-cosine equaliser (y by convolution in time over [−8, 12] µs, beyond which
// it stays below 1e-4 of its peak): the amplitude probability
// distribution P(|Z| > a) within 5 % from 0.3 down to 10^-3, where the simulation's
// own error is below 1.7 %; and the error probability of an AMI decision at the h0
// that makes P(|Z| > h0/2) = 10^-2.
TEST(ImpulseDistributionTest, AmplitudeDistributionAgreesWithSimulation) {
    struct Row {
        ImpulseAmplitudeLaw law;
        ImpulsePolarity polarity;
        double noise;
    };
    const auto y = model::InterferenceAtDecision(impulse_reference::SharedTau,
                                                 impulse_reference::SharedChannel().Equaliser());
    const model::LevelProbabilities ami =
        model::SymbolLevelProbabilities(model::MakeSymbolChain(model::LineCode::Ami, 0.5));
    std::uint64_t seed = 77;
    const double levels[] = {0.3, 0.1, 0.03, 0.01, 0.003, 0.001};
    for (const Row& row : {Row{ImpulseAmplitudeLaw::Fixed, ImpulsePolarity::OneSign, 0.01},
                           Row{ImpulseAmplitudeLaw::Fixed, ImpulsePolarity::RandomSign, 0.005},
                           Row{ImpulseAmplitudeLaw::Exponential, ImpulsePolarity::OneSign, 0.0},
                           Row{ImpulseAmplitudeLaw::Exponential, ImpulsePolarity::RandomSign, 0.02}}) {
        SCOPED_TRACE(Describe(row.law, row.polarity, row.noise));
        const ImpulseSource source = Source(row.law, row.polarity, 5e4);
        const ImpulseDistribution z(source, y, row.noise);
        const double h0 = 2 * z.HalfRange(0.01);
        std::vector<double> at;
        for (const double p : levels) at.push_back(z.HalfRange(p));
        std::vector<double> beyond(at.size(), 0.0);
        double above = 0, below = 0;
        const std::vector<double> draws = impulse_reference::SimulateInstants(
            source, impulse_reference::SharedTable(), -8, 12, row.noise, 4'000'000, ++seed);
        for (const double v : draws) {
            for (std::size_t j = 0; j < at.size(); ++j) beyond[j] += std::fabs(v) > at[j];
            above += v > h0 / 2;
            below += v < -h0 / 2;
        }
        const double count = 4e6;
        for (std::size_t j = 0; j < at.size(); ++j) {
            const auto model = z.AmplitudeProbability(at[j]);
            // Without noise the impulses alone put a spike at 0 narrower than a cell:
            // there the model says it cannot tell.
            if (!model.Resolved) {
                EXPECT_LT(at[j], 10 * z.Diagnostics().CellWidth);
                continue;
            }
            EXPECT_NEAR(beyond[j] / count / model.Value, 1, 0.05)
                << "P(|Z| > " << at[j] << ") = " << model.Value;
        }
        // AMI at p = ½, each draw decided from each level: 0 errs beyond ±h0/2, +h0
        // below −h0/2, −h0 above h0/2.
        const double simulated = (0.5 * (above + below) + 0.25 * below + 0.25 * above) / count;
        const auto pe = model::DecisionErrorProbability(z, model::LineCode::Ami, ami, h0);
        ASSERT_TRUE(pe.Resolved);
        EXPECT_NEAR(simulated / pe.Value, 1, 0.05);
    }
}

TEST(ImpulseDistributionTest, DecisionErrorWithNoiseAloneIsTheGaussians) {
    const ImpulseSource source = Source(ImpulseAmplitudeLaw::Fixed, ImpulsePolarity::OneSign, 0);
    model::SampledInterference y;
    y.Step = 1;
    y.Samples = {0.0};
    const double sigma = 0.1;
    const ImpulseDistribution z(source, y, sigma);
    for (const double p : {0.5, 0.3}) {
        SCOPED_TRACE(p);
        const auto ami = model::SymbolLevelProbabilities(model::MakeSymbolChain(model::LineCode::Ami, p));
        const auto nrz =
            model::SymbolLevelProbabilities(model::MakeSymbolChain(model::LineCode::PolarNrz, p));
        const double h0 = 0.6;
        const auto amiError = model::DecisionErrorProbability(z, model::LineCode::Ami, ami, h0);
        const auto nrzError = model::DecisionErrorProbability(z, model::LineCode::PolarNrz, nrz, h0);
        EXPECT_TRUE(amiError.Resolved && nrzError.Resolved);
        EXPECT_NEAR(amiError.Value / ((2 - p) * model::GaussianTail(h0 / (2 * sigma))), 1, 1e-7);
        EXPECT_NEAR(nrzError.Value / model::GaussianTail(h0 / sigma), 1, 1e-7);
    }
    // h0/σ = 30: the probability lies far under the floor; a bound, and said so.
    const auto deep = model::DecisionErrorProbability(
        z, model::LineCode::PolarNrz,
        model::SymbolLevelProbabilities(model::MakeSymbolChain(model::LineCode::PolarNrz, 0.5)), 30 * sigma);
    EXPECT_FALSE(deep.Resolved);
    EXPECT_GE(deep.Value, model::GaussianTail(30));
    EXPECT_NEAR(deep.Log10, std::log10(deep.Value), 1e-12);
    // h0/σ = 300: even the bound, about e^(−45000), lies below the least double; its
    // logarithm is kept, between the Gaussian tail's and the exact Chernoff bound's
    // exponent (the table of θ finds it within 5 %).
    const auto abyss = model::DecisionErrorProbability(
        z, model::LineCode::PolarNrz,
        model::SymbolLevelProbabilities(model::MakeSymbolChain(model::LineCode::PolarNrz, 0.5)), 300 * sigma);
    EXPECT_FALSE(abyss.Resolved);
    EXPECT_EQ(abyss.Value, 0);
    EXPECT_GE(abyss.Log10, model::Log10GaussianTail(300));
    EXPECT_LE(abyss.Log10, -0.95 * 300 * 300 / 2 / std::numbers::ln10);
}

TEST(ImpulseDistributionTest, NoImpulsesAndNoNoiseIsAPointMass) {
    const ImpulseSource source = Source(ImpulseAmplitudeLaw::Fixed, ImpulsePolarity::OneSign, 1e5);
    model::SampledInterference y;
    y.Step = 0.1;
    y.Samples.assign(10, 0.0);
    const ImpulseDistribution z(source, y, 0);
    EXPECT_EQ(z.ProbabilityAbove(-1e-300).Value, 1.0);
    EXPECT_EQ(z.ProbabilityAbove(0).Value, 0.0);
    EXPECT_EQ(z.ProbabilityBelow(1e-300).Value, 1.0);
    EXPECT_EQ(z.AmplitudeProbability(0).Value, 0.0);
    EXPECT_EQ(z.HalfRange(1e-6), 0.0);
    EXPECT_EQ(z.Variance(), 0.0);
}

TEST(ImpulseDistributionTest, RefusesBadInputs) {
    const ImpulseSource source = Source(ImpulseAmplitudeLaw::Fixed, ImpulsePolarity::OneSign, 1e5);
    model::SampledInterference good;
    good.Step = 0.1;
    good.Samples = {0.1, 0.2};
    good.Integral = 0.03;
    good.SquareIntegral = 0.005;
    struct Row {
        const char* name;
        std::function<void(model::SampledInterference&, double&, model::ImpulseDistributionOptions&)> spoil;
    };
    const Row rows[] = {
        {"no samples", [](auto& y, auto&, auto&) { y.Samples.clear(); }},
        {"zero step", [](auto& y, auto&, auto&) { y.Step = 0; }},
        {"NaN sample", [](auto& y, auto&, auto&) { y.Samples[1] = std::nan(""); }},
        {"negative ∫y²", [](auto& y, auto&, auto&) { y.SquareIntegral = -1; }},
        {"negative noise", [](auto&, auto& noise, auto&) { noise = -0.1; }},
        {"infinite noise",
         [](auto&, auto& noise, auto&) { noise = std::numeric_limits<double>::infinity(); }},
        {"window tail 0", [](auto&, auto&, auto& o) { o.WindowTail = 0; }},
        {"floor 0.1", [](auto&, auto&, auto& o) { o.FloorRelative = 0.1; }},
        {"2^25 cells", [](auto&, auto&, auto& o) { o.LatticeSize = std::size_t{1} << 25; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model::SampledInterference y = good;
        double noise = 0.01;
        model::ImpulseDistributionOptions options;
        row.spoil(y, noise, options);
        EXPECT_THROW(ImpulseDistribution(source, y, noise, options), std::invalid_argument);
    }
    const ImpulseDistribution z(source, good, 0.01);
    EXPECT_THROW(z.HalfRange(0), std::invalid_argument);
    EXPECT_THROW(z.HalfRange(1), std::invalid_argument);
    EXPECT_THROW(model::DecisionErrorProbability(z, model::LineCode::Ami, {}, 0), std::invalid_argument);
}

}  // namespace
