// The impulse source and Campbell's theorem at the decision device: the source's
// energy against quadratures in time and frequency, the ideal low pass against its
// closed form, y(t) against a time-domain convolution, and the deviation against a
// long seeded Poisson train through the equaliser.

#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>

#include "ImpulseReference.h"
#include "model/DecisionPulse.h"
#include "model/ImpulseNoise.h"

namespace {

using model::ImpulseAmplitudeLaw;
using model::ImpulsePolarity;
using model::ImpulseSource;

ImpulseSource Source(ImpulseAmplitudeLaw law, ImpulsePolarity polarity, double rate = 2e5) {
    ImpulseSource source;
    source.Amplitude = 0.8;
    source.TimeConstant = 0.244;
    source.RatePerSecond = rate;
    source.Law = law;
    source.Polarity = polarity;
    return source;
}

TEST(ImpulseSourceTest, EnergyInTimeAndFrequencyAndTheHalfPowerPoint) {
    const ImpulseSource source = Source(ImpulseAmplitudeLaw::Fixed, ImpulsePolarity::OneSign);
    const double u = source.Amplitude;
    const double tau = source.TimeConstant;
    // ∫u² dt over t ≥ 0 and 2∫₀^∞|G_u|² df (whose tail falls like 1/f²; the quadrature
    // maps [0, ∞) onto a finite interval).
    const double inTime = boost::math::quadrature::gauss_kronrod<double, 31>::integrate(
        [&](double t) { return std::pow(model::ImpulseWaveform(source, t), 2); }, 0.0,
        std::numeric_limits<double>::infinity(), 15, 1e-13);
    const double inFrequency = 2 * boost::math::quadrature::gauss_kronrod<double, 31>::integrate(
                                       [&](double f) { return std::norm(model::ImpulseSpectrum(source, f)); },
                                       0.0, std::numeric_limits<double>::infinity(), 15, 1e-13);
    EXPECT_NEAR(inTime / (u * u * tau / 2), 1, 1e-11);
    EXPECT_NEAR(inFrequency / (u * u * tau / 2), 1, 1e-11);
    EXPECT_NEAR(model::MeanImpulseEnergy(source) / inTime, 1, 1e-11);

    const double halfPower = 1 / (2 * std::numbers::pi * tau);
    EXPECT_NEAR(20 * std::log10(model::ImpulseSpectrumMagnitude(source, halfPower)), -10 * std::log10(2.0),
                1e-12);
    EXPECT_NEAR(std::abs(model::ImpulseSpectrum(source, halfPower)) / (u * tau), std::sqrt(0.5), 1e-15);
    EXPECT_EQ(model::ImpulseWaveform(source, -1e-9), 0.0);
    EXPECT_EQ(model::ImpulseWaveform(source, 0), u);
}

// E[A], E[A·s], E[A²] and the energy per impulse against a million seeded draws of
// each law and polarity.
TEST(ImpulseSourceTest, AmplitudeMomentsMatchDrawsOfEachLaw) {
    for (const auto law : {ImpulseAmplitudeLaw::Fixed, ImpulseAmplitudeLaw::Exponential}) {
        for (const auto polarity : {ImpulsePolarity::OneSign, ImpulsePolarity::RandomSign}) {
            const ImpulseSource source = Source(law, polarity);
            SCOPED_TRACE(testing::Message() << "law " << int(law) << ", polarity " << int(polarity));
            std::mt19937_64 random(11);
            double magnitude = 0, signedSum = 0, square = 0;
            constexpr int Draws = 1'000'000;
            for (int i = 0; i < Draws; ++i) {
                const double a = impulse_reference::DrawSignedAmplitude(source, random);
                magnitude += std::fabs(a);
                signedSum += a;
                square += a * a;
            }
            EXPECT_NEAR(magnitude / Draws / model::MeanImpulseAmplitude(source), 1, 0.005);
            EXPECT_NEAR(signedSum / Draws, model::MeanSignedImpulseAmplitude(source),
                        0.005 * source.Amplitude);
            EXPECT_NEAR(square / Draws / model::MeanSquareImpulseAmplitude(source), 1, 0.01);
            EXPECT_NEAR(model::MeanImpulseEnergy(source) / (square / Draws * source.TimeConstant / 2), 1,
                        0.01);
        }
    }
}

TEST(ImpulseSourceTest, RefusesWhatIsNotASource) {
    struct Row {
        const char* name;
        std::function<void(ImpulseSource&)> spoil;
    };
    const ImpulseSource good = Source(ImpulseAmplitudeLaw::Fixed, ImpulsePolarity::OneSign);
    const Row rows[] = {
        {"zero amplitude", [](ImpulseSource& s) { s.Amplitude = 0; }},
        {"NaN time constant", [](ImpulseSource& s) { s.TimeConstant = std::nan(""); }},
        {"negative time constant", [](ImpulseSource& s) { s.TimeConstant = -0.1; }},
        {"negative rate", [](ImpulseSource& s) { s.RatePerSecond = -1; }},
        {"infinite rate",
         [](ImpulseSource& s) { s.RatePerSecond = std::numeric_limits<double>::infinity(); }},
        {"polarity 3", [](ImpulseSource& s) { s.Polarity = ImpulsePolarity(3); }},
        {"law 0", [](ImpulseSource& s) { s.Law = ImpulseAmplitudeLaw(0); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ImpulseSource bad = good;
        row.spoil(bad);
        EXPECT_THROW(model::CheckImpulseSource(bad), std::invalid_argument);
        EXPECT_THROW(model::MeanSquareImpulseAmplitude(bad), std::invalid_argument);
    }
    EXPECT_NO_THROW(model::CheckImpulseSource(good));

    model::EqualiserResponse e = impulse_reference::IdealLowPass{1}.Equaliser();
    e.Breakpoints = {1.5};
    EXPECT_THROW(model::ImpulseInterferenceAtDecision(good, e), std::invalid_argument);
    e = impulse_reference::IdealLowPass{1}.Equaliser();
    e.Value = [](double) { return model::Complex(std::nan(""), 0); };
    EXPECT_THROW(model::ImpulseInterferenceAtDecision(good, e), std::invalid_argument);
    e.Value = nullptr;
    EXPECT_THROW(model::InterferenceAtDecision(0.2, e), std::invalid_argument);
}

// σ² = ν·E[A²]·(τ/π)·arctan(2πBτ) for E = 1 on |f| < B, and the mean ν·E[A·s]·τ·E(0).
TEST(CampbellTest, IdealLowPassMatchesTheClosedForm) {
    struct Row {
        double band, tau, gain;
    };
    for (const Row& row :
         {Row{1.0, 0.244, 1.0}, Row{2.048, 0.05, 1.0}, Row{0.3, 3.0, 0.7}, Row{1.5, 1e-3, 2.0}}) {
        for (const auto law : {ImpulseAmplitudeLaw::Fixed, ImpulseAmplitudeLaw::Exponential}) {
            for (const auto polarity : {ImpulsePolarity::OneSign, ImpulsePolarity::RandomSign}) {
                SCOPED_TRACE(testing::Message() << "B " << row.band << ", tau " << row.tau << ", law "
                                                << int(law) << ", polarity " << int(polarity));
                ImpulseSource source = Source(law, polarity);
                source.TimeConstant = row.tau;
                model::EqualiserResponse e = impulse_reference::IdealLowPass{row.band}.Equaliser();
                const double gain = row.gain;
                e.Value = [gain, band = row.band](double f) {
                    return model::Complex(f < band ? gain : gain / 2);
                };
                const auto m = model::ImpulseInterferenceAtDecision(source, e);
                const double nu = source.RatePerSecond * 1e-6;
                const double meanSquare =
                    (law == ImpulseAmplitudeLaw::Fixed ? 1 : 2) * source.Amplitude * source.Amplitude;
                const double expected = nu * meanSquare * gain * gain * row.tau / std::numbers::pi *
                                        std::atan(2 * std::numbers::pi * row.band * row.tau);
                EXPECT_NEAR(m.Variance / expected, 1, 1e-10);
                EXPECT_NEAR(m.Deviation / std::sqrt(expected), 1, 1e-10);
                const double mean =
                    polarity == ImpulsePolarity::OneSign ? nu * source.Amplitude * row.tau * gain : 0.0;
                EXPECT_NEAR(m.MeanShift, mean, 1e-15 * std::fabs(mean) + 1e-300);
                EXPECT_LT(m.SquareIntegralError, 1e-10 * m.SquareIntegral);
            }
        }
    }
}

// A section whose equaliser is the raised cosine alone (no nominal cable to undo, a
// pulse so short that its sinc is 1 to 1e-12, no taps): the pulse's equaliser gives
// the interference of the reference raised cosine at every roll-off, α = 1 (no pass
// band left) included, and its phase makes no difference to Campbell's figures.
TEST(CampbellTest, PulseEqualiserIsTheRaisedCosineOfTheReferenceSection) {
    model::LinkParameters link;
    link.SymbolRate = 2.048;
    link.Signal = {model::LineCode::Ami, 1.0, 1e-6, 0.5};
    const ImpulseSource source = Source(ImpulseAmplitudeLaw::Exponential, ImpulsePolarity::OneSign);
    for (const double alpha : {1e-5, 0.5, 1.0}) {
        SCOPED_TRACE(alpha);
        const model::DecisionPulse pulse(link, alpha);
        const auto m = model::ImpulseInterferenceAtDecision(source, model::PulseEqualiser(pulse));
        model::EqualiserResponse reference =
            impulse_reference::RaisedCosine{link.SymbolRate, alpha}.Equaliser();
        if (alpha == 1) reference.Breakpoints.clear();
        const auto expected = model::ImpulseInterferenceAtDecision(source, reference);
        EXPECT_NEAR(m.Variance / expected.Variance, 1, 1e-9);
        EXPECT_NEAR(m.MeanShift / expected.MeanShift, 1, 1e-12);
    }
}

// A raised-cosine equaliser (α = 0.5 at the E1 rate): y(t) of the FFT against the
// convolution u ∗ e by quadrature in time, and the grid's integrals.
class InterferenceShapeTest : public testing::Test {
protected:
    static impulse_reference::RaisedCosine Channel() { return impulse_reference::SharedChannel(); }
    static constexpr double Tau = impulse_reference::SharedTau;
};

TEST_F(InterferenceShapeTest, FftResponseMatchesTheTimeDomainConvolution) {
    const model::SampledInterference y = model::InterferenceAtDecision(Tau, Channel().Equaliser());
    ASSERT_EQ(y.Samples.size(), std::size_t{1} << 16);
    const impulse_reference::ResponseTable& table = impulse_reference::SharedTable();
    double peak = 0;
    for (const double v : table.Values) peak = std::max(peak, std::fabs(v));
    // Every 97th sample over [−10, 20] µs, the convolution computed at its own instant.
    double worst = 0;
    int compared = 0;
    for (std::size_t i = 0; i < y.Samples.size(); i += 97) {
        const double t = y.StartTime + static_cast<double>(i) * y.Step;
        if (t < -10 || t > 20) continue;
        worst = std::max(worst,
                         std::fabs(y.Samples[i] - impulse_reference::ConvolvedResponse(Channel(), Tau, t)));
        ++compared;
    }
    EXPECT_GT(compared, 10);
    EXPECT_LT(worst, 1e-6 * peak);

    // Σy·Δt is the spectrum at 0, τ·E(0), exactly; Σy²·Δt is ∫|Y|² df on the grid.
    double sum = 0, square = 0;
    for (const double v : y.Samples) {
        sum += v;
        square += v * v;
    }
    EXPECT_NEAR(sum * y.Step / Tau, 1, 1e-12);
    EXPECT_NEAR(y.Integral, Tau, 1e-15);
    const double inTime = boost::math::quadrature::gauss_kronrod<double, 31>::integrate(
        [&](double t) { return std::pow(table.At(t), 2); }, table.Start + 0.04, table.End() - 0.04, 15,
        1e-12);
    EXPECT_NEAR(y.SquareIntegral / inTime, 1, 1e-6);
    EXPECT_NEAR(square * y.Step / y.SquareIntegral, 1, 1e-6);
}

// A delay t0 is E·exp(−j2πf·t0): y moves later by t0, not earlier (a slip in the
// sign of the phase or in the Hermitian half would reverse it).
TEST_F(InterferenceShapeTest, PhaseOfTheEqualiserDelaysTheResponse) {
    const double delay = 1.3;
    model::EqualiserResponse e = Channel().Equaliser();
    const auto real = e.Value;
    e.Value = [real, delay](double f) {
        return real(f) * std::polar(1.0, -2 * std::numbers::pi * f * delay);
    };
    const model::SampledInterference y = model::InterferenceAtDecision(Tau, e);
    double worst = 0, peak = 0;
    for (std::size_t i = 0; i < y.Samples.size(); i += 89) {
        const double t = y.StartTime + static_cast<double>(i) * y.Step;
        if (t < -8 || t > 12) continue;
        const double expected = impulse_reference::ConvolvedResponse(Channel(), Tau, t - delay);
        worst = std::max(worst, std::fabs(y.Samples[i] - expected));
        peak = std::max(peak, std::fabs(expected));
    }
    EXPECT_LT(worst, 1e-6 * peak);
    EXPECT_NEAR(y.Integral, Tau, 1e-15);  // E(0) is unchanged
}

// 10^5 impulses of a seeded Poisson train through e(t), the sum sampled every 0.5 µs
// over the whole record: its variance and mean against Campbell's. The estimate's own
// relative error is about 1 % at this length, so 5 % holds with room.
TEST_F(InterferenceShapeTest, SeededPoissonTrainAgreesWithCampbell) {
    const impulse_reference::ResponseTable& table = impulse_reference::SharedTable();
    for (const auto law : {ImpulseAmplitudeLaw::Fixed, ImpulseAmplitudeLaw::Exponential}) {
        for (const auto polarity : {ImpulsePolarity::OneSign, ImpulsePolarity::RandomSign}) {
            SCOPED_TRACE(testing::Message() << "law " << int(law) << ", polarity " << int(polarity));
            const ImpulseSource source = Source(law, polarity);
            const auto m = model::ImpulseInterferenceAtDecision(source, Channel().Equaliser());
            const double nu = source.RatePerSecond * 1e-6;
            constexpr int Impulses = 100'000;
            const double length = Impulses / nu;
            constexpr double SampleStep = 0.5;
            std::vector<double> z(static_cast<std::size_t>(length / SampleStep), 0.0);
            std::mt19937_64 random(2024);
            std::exponential_distribution<double> gap(nu);
            double t = 0;
            for (int i = 0; i < Impulses; ++i) {
                t += gap(random);
                const double a = impulse_reference::DrawSignedAmplitude(source, random);
                // Samples k·SampleStep with t + Start ≤ k·SampleStep ≤ t + End.
                const auto first = static_cast<std::ptrdiff_t>(std::ceil((t + table.Start) / SampleStep));
                const auto last = static_cast<std::ptrdiff_t>(std::floor((t + table.End()) / SampleStep));
                for (std::ptrdiff_t k = std::max<std::ptrdiff_t>(first, 0);
                     k <= last && k < static_cast<std::ptrdiff_t>(z.size()); ++k)
                    z[static_cast<std::size_t>(k)] += a * table.At(static_cast<double>(k) * SampleStep - t);
            }
            // Leave out the first and last 30 µs, where the record has not filled.
            const std::size_t edge = 60;
            double sum = 0, square = 0;
            for (std::size_t k = edge; k + edge < z.size(); ++k) {
                sum += z[k];
                square += z[k] * z[k];
            }
            const auto count = static_cast<double>(z.size() - 2 * edge);
            const double mean = sum / count;
            const double variance = square / count - mean * mean;
            EXPECT_NEAR(variance / m.Variance, 1, 0.05);
            EXPECT_NEAR(mean, m.MeanShift, 0.05 * m.Deviation);
        }
    }
}

}  // namespace
