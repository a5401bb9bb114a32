// The error probability with the three interferences together, against what shares
// nothing with its split of the impulse law: a decision device simulated from the
// coding rules (symbols from the encoders, the echoes, Poisson impulses through y(t)
// computed in the time domain, seeded Gaussian noise), the impulse law's own decision
// error where there is no intersymbol interference, the closed form of a shifted
// Gaussian, and, with no impulses, the intersymbol interference's own contour.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ImpulseReference.h"
#include "model/CombinedError.h"
#include "model/ImpulseDistribution.h"
#include "model/LineCode.h"
#include "model/Probability.h"
#include "support/LineCodeSimulation.h"

namespace {

using model::ImpulseAmplitudeLaw;
using model::ImpulsePolarity;
using model::ImpulseSource;
using model::IsiCase;
using model::IsiCode;
using model::LineCode;

constexpr double H0 = 1.0;

ImpulseSource Source(double amplitude, double rate, ImpulsePolarity polarity, ImpulseAmplitudeLaw law) {
    ImpulseSource source;
    source.Amplitude = amplitude;
    source.TimeConstant = impulse_reference::SharedTau;
    source.RatePerSecond = rate;
    source.Polarity = polarity;
    source.Law = law;
    return source;
}

// y(t) of the shared raised cosine as the model samples it.
const model::SampledInterference& SharedInterference() {
    static const model::SampledInterference y = model::InterferenceAtDecision(
        impulse_reference::SharedTau, impulse_reference::SharedChannel().Equaliser());
    return y;
}

// The decision device simulated: windows of 2S + 1 symbols from the encoder written
// from the code's rule, a gap of symbols between windows so that each decision is
// independent of the last; the echoes; Z of an independent instant (impulses through
// y by time-domain quadrature, and the noise). The fraction of decisions in error.
double SimulatedErrorRate(LineCode code, double p, const std::vector<double>& x, const ImpulseSource& source,
                          double sigma, std::size_t count, std::uint64_t seed) {
    const int span = static_cast<int>(x.size() / 2);
    const std::size_t stride = static_cast<std::size_t>(2 * span + 1) + 12;
    const std::vector<int> symbols = testsupport::SimulateLineCode(code, count * stride + 64, p, seed);
    const std::vector<double> z = impulse_reference::SimulateInstants(
        source, impulse_reference::SharedTable(), -8, 12, sigma, count, seed + 1);
    const bool ternary = code != LineCode::PolarNrz;
    std::size_t errors = 0;
    for (std::size_t d = 0; d < count; ++d) {
        const std::size_t k = 64 + d * stride + static_cast<std::size_t>(span);
        double sample = z[d];
        for (int n = -span; n <= span; ++n)
            sample += symbols[k - static_cast<std::size_t>(n)] * x[static_cast<std::size_t>(span + n)];
        const int decided = ternary ? (sample > H0 / 2    ? 1
                                       : sample < -H0 / 2 ? -1
                                                          : 0)
                                    : (sample > 0 ? 1 : -1);
        errors += decided != symbols[k];
    }
    return static_cast<double>(errors) / static_cast<double>(count);
}

// With the sweep's options and the defaults, P_e lies within the simulation's
// confidence interval (4.5 binomial deviations), for each code, each amplitude law
// and polarity (the one-sign streams shift the mean), eyes closed and open, where
// impulses, interference and noise each matter.
TEST(CombinedErrorTest, MatchesASimulatedDecisionDevice) {
    struct Row {
        const char* Name;
        LineCode Code;
        double P;
        std::vector<double> X;
        ImpulseSource Source;
        double Sigma;
    };
    const Row rows[] = {
        {"AMI, closed eye, exponential random sign",
         LineCode::Ami,
         0.5,
         {0.05, -0.08, H0, 0.26, -0.15},
         Source(0.4, 4e4, ImpulsePolarity::RandomSign, ImpulseAmplitudeLaw::Exponential),
         0.01},
        {"AMI, open eye, fixed one sign",
         LineCode::Ami,
         0.5,
         {0.04, -0.07, H0, 0.2, -0.05},
         Source(0.5, 3e4, ImpulsePolarity::OneSign, ImpulseAmplitudeLaw::Fixed),
         0.02},
        {"HDB3, open eye, exponential one sign",
         LineCode::Hdb3,
         0.5,
         {0.05, -0.1, H0, 0.2, 0.08},
         Source(0.3, 2e4, ImpulsePolarity::OneSign, ImpulseAmplitudeLaw::Exponential),
         0.03},
        {"NRZ p = 0.4, fixed random sign",
         LineCode::PolarNrz,
         0.4,
         {-0.04, 0.12, H0, 0.3, -0.1},
         Source(1.2, 5e4, ImpulsePolarity::RandomSign, ImpulseAmplitudeLaw::Fixed),
         0.1},
    };
    model::CombinedErrorOptions sweep;
    sweep.Isi.GridBins = 512;
    sweep.Lattice.LatticeSize = 1 << 12;
    sweep.GridBins = 256;
    constexpr std::size_t Count = 400'000;
    std::uint64_t seed = 4100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const IsiCode code(model::MakeSymbolChain(row.Code, row.P));
        const IsiCase isi(code, row.X);
        const auto fine =
            model::ErrorProbabilityWithImpulses(isi, row.Source, SharedInterference(), row.Sigma);
        const auto fast =
            model::ErrorProbabilityWithImpulses(isi, row.Source, SharedInterference(), row.Sigma, sweep);
        ASSERT_TRUE(fine.Resolved && fast.Resolved);
        ASSERT_GT(fine.Probability, 1e-4);
        const double simulated =
            SimulatedErrorRate(row.Code, row.P, row.X, row.Source, row.Sigma, Count, seed += 2);
        const double spread =
            std::sqrt(fine.Probability * (1 - fine.Probability) / static_cast<double>(Count));
        EXPECT_NEAR(simulated, fine.Probability, 4.5 * spread) << "P_e = " << fine.Probability;
        EXPECT_NEAR(simulated, fast.Probability, 4.5 * spread) << "P_e = " << fast.Probability;
        EXPECT_NEAR(fast.Probability / fine.Probability, 1, 0.01);
        // Each interference counts: without the impulses, and without the echoes, the
        // simulation would tell the difference.
        const double withoutImpulses = isi.ErrorProbability(row.Sigma).Probability;
        std::vector<double> alone(row.X.size(), 0.0);
        alone[alone.size() / 2] = H0;
        const double withoutEchoes = model::ErrorProbabilityWithImpulses(IsiCase(code, alone), row.Source,
                                                                         SharedInterference(), row.Sigma)
                                         .Probability;
        EXPECT_GT(std::fabs(withoutImpulses - fine.Probability), 6 * spread);
        EXPECT_GT(std::fabs(withoutEchoes - fine.Probability), 6 * spread);
    }
}

// No impulses: P_e is the interference's own with the Gaussian noise, bit for bit,
// whatever the code, the depth or a closed eye.
TEST(CombinedErrorTest, WithoutImpulsesItIsTheInterferenceWithTheNoise) {
    struct Row {
        const char* Name;
        LineCode Code;
        std::vector<double> X;
        double Sigma;
    };
    const Row rows[] = {
        {"AMI, open eye, deep", LineCode::Ami, {0.04, -0.07, H0, 0.2, -0.05}, 0.004},
        {"HDB3, closed eye", LineCode::Hdb3, {0.1, -0.2, H0, 0.3, -0.12}, 0.02},
        {"NRZ, no noise", LineCode::PolarNrz, {0.04, -0.07, H0, 0.2, -0.05}, 0.0},
        {"NRZ, no echoes", LineCode::PolarNrz, {0.0, 0.0, H0, 0.0, 0.0}, 0.3},
    };
    const ImpulseSource none = Source(0.3, 0, ImpulsePolarity::OneSign, ImpulseAmplitudeLaw::Exponential);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const IsiCode code(model::MakeSymbolChain(row.Code, 0.5));
        const IsiCase isi(code, row.X);
        const auto combined = model::ErrorProbabilityWithImpulses(isi, none, SharedInterference(), row.Sigma);
        const auto contour = isi.ErrorProbability(row.Sigma);
        EXPECT_EQ(combined.Log10, contour.Log10);
        EXPECT_EQ(combined.Probability, contour.Probability);
        EXPECT_TRUE(combined.Resolved);
        EXPECT_EQ(combined.NoImpulse, 1.0);
    }
}

// The Gaussian noise's mean moves every sample: without echoes each decided level
// errs across each threshold with Q((margin ± μ)/σ).
TEST(CombinedErrorTest, TheNoisesMeanMovesTheSamples) {
    const double sigma = 0.12;
    for (const double mean : {0.0, 0.05, -0.2}) {
        SCOPED_TRACE(mean);
        const auto q = [&](double margin) { return model::GaussianTail(margin / sigma); };
        {
            const IsiCode code(model::MakeSymbolChain(LineCode::Ami, 0.3));
            const IsiCase isi(code, std::vector<double>{0.0, H0, 0.0});
            // Zeros (0.7) err across both thresholds, marks (0.15 each) across one.
            const double expected = 0.7 * (q(H0 / 2 + mean) + q(H0 / 2 - mean)) + 0.15 * q(H0 / 2 + mean) +
                                    0.15 * q(H0 / 2 - mean);
            EXPECT_NEAR(isi.ShiftedErrorProbability(mean, sigma).Probability / expected, 1, 1e-12);
        }
        {
            const IsiCode code(model::MakeSymbolChain(LineCode::PolarNrz, 0.3));
            const IsiCase isi(code, std::vector<double>{0.0, H0, 0.0});
            const double expected = 0.3 * q(H0 + mean) + 0.7 * q(H0 - mean);
            EXPECT_NEAR(isi.ShiftedErrorProbability(mean, sigma).Probability / expected, 1, 1e-12);
        }
    }
}

// With echoes, against every window of polar NRZ symbols (independent bits): the mean
// shifts the sums of echoes, with the eye open, closed, and mostly in error.
TEST(CombinedErrorTest, TheNoisesMeanAgainstEveryWindow) {
    const std::vector<double> x{0.1, -0.25, H0, 0.4, 0.2};
    const double p = 0.4;
    const IsiCode code(model::MakeSymbolChain(LineCode::PolarNrz, p));
    const IsiCase isi(code, x);
    for (const double mean : {0.3, -0.45, -1.2}) {
        for (const double sigma : {0.05, 0.3}) {
            SCOPED_TRACE(std::to_string(mean) + ", " + std::to_string(sigma));
            double expected = 0;
            for (unsigned bits = 0; bits < 32; ++bits) {
                double probability = 1, sample = mean;
                int decided = 0;
                for (int i = 0; i < 5; ++i) {
                    const int a = (bits >> i) & 1u ? 1 : -1;
                    probability *= a > 0 ? p : 1 - p;
                    sample += a * x[static_cast<std::size_t>(4 - i)];  // a_{k−S+i} weighs x_{S−i}
                    if (i == 2) decided = a;
                }
                expected += probability * model::GaussianTail(decided * sample / sigma);
            }
            EXPECT_NEAR(isi.ShiftedErrorProbability(mean, sigma).Probability / expected, 1, 1e-8);
        }
    }
}

// Without echoes the interference is the impulse law alone: P_e is the law's own
// decision error (its full tails at the thresholds, another way through the same
// lattice), for each amplitude law and polarity.
TEST(CombinedErrorTest, WithoutEchoesItIsTheImpulseLawsDecisionError) {
    struct Row {
        const char* Name;
        LineCode Code;
        ImpulseSource Source;
        double Sigma;
    };
    const Row rows[] = {
        {"AMI, exponential random sign", LineCode::Ami,
         Source(0.3, 3e4, ImpulsePolarity::RandomSign, ImpulseAmplitudeLaw::Exponential), 0.002},
        {"AMI, fixed one sign", LineCode::Ami,
         Source(1.0, 2e4, ImpulsePolarity::OneSign, ImpulseAmplitudeLaw::Fixed), 0.001},
        {"NRZ, exponential one sign", LineCode::PolarNrz,
         Source(0.5, 1e4, ImpulsePolarity::OneSign, ImpulseAmplitudeLaw::Exponential), 0.003},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const model::SymbolChain chain = model::MakeSymbolChain(row.Code, 0.5);
        const IsiCode code(chain);
        const IsiCase isi(code, std::vector<double>{0.0, 0.0, H0, 0.0, 0.0});
        const model::CombinedErrorOptions options;
        const auto combined =
            model::ErrorProbabilityWithImpulses(isi, row.Source, SharedInterference(), row.Sigma, options);
        const model::ImpulseDistribution law(row.Source, SharedInterference(), row.Sigma, options.Lattice);
        const auto direct =
            model::DecisionErrorProbability(law, row.Code, model::SymbolLevelProbabilities(chain), H0);
        ASSERT_TRUE(direct.Resolved);
        ASSERT_TRUE(combined.Resolved);
        EXPECT_NEAR(combined.Probability / direct.Value, 1, 1e-9);
    }
}

// Beyond the lattice's floor P_e is a bound and says so; the bound holds the
// probability of the single impulse that alone would cross the threshold (rare
// impulses: at most one at a time in all but ν·T_eff of the cases), summed over y by
// the time-domain table.
TEST(CombinedErrorTest, BeyondTheFloorABoundThatHoldsTheSingleImpulse) {
    const ImpulseSource source =
        Source(0.01, 1e3, ImpulsePolarity::RandomSign, ImpulseAmplitudeLaw::Exponential);
    const impulse_reference::ResponseTable& y = impulse_reference::SharedTable();
    const double rate = source.RatePerSecond * 1e-6;
    const IsiCode code(model::MakeSymbolChain(LineCode::PolarNrz, 0.5));
    bool bounded = false;
    for (const double h0 : {0.05, 0.2, 0.6, 1.0}) {
        SCOPED_TRACE(h0);
        const IsiCase isi(code, std::vector<double>{0.0, h0, 0.0});
        const auto pe = model::ErrorProbabilityWithImpulses(isi, source, SharedInterference(), 1e-4);
        // P(one impulse beyond h0 in the direction that errs) for either level.
        double single = 0;
        for (const double value : y.Values)
            if (value != 0)
                single += rate * y.Step * 0.5 * std::exp(-h0 / (source.Amplitude * std::fabs(value)));
        EXPECT_LE(pe.Log10Lower, pe.Log10);
        if (pe.Resolved) {
            EXPECT_NEAR(pe.Probability / single, 1, 0.02);
        } else {
            bounded = true;
            EXPECT_GE(pe.Log10, std::log10(single) - 0.01);
        }
    }
    EXPECT_TRUE(bounded);
}

}  // namespace
