// The pulse at the decision device against closed forms (the reference case is the
// raised cosine; a pure raised cosine sampled off its peak; the equaliser at 0 and
// at half the rate) and against an independent quadrature of the Fourier integral.

#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
#include <complex>
#include <numbers>

#include "model/DecisionPulse.h"
#include "model/RaisedCosine.h"

namespace {

using model::Complex;
using model::DecisionPulse;
using model::LinkParameters;

constexpr double Pi = std::numbers::pi;

// The demo's section: E1 on 2.2 km of 0.7/2.9 mm coaxial pair, HDB3 pulses of
// 2.37 V and half the symbol interval.
MediumParameters DemoCable(double lengthKm = 2.2) {
    MediumParameters p;
    p.ResponseCount = 100;
    p.ImpulseCount = 200;
    p.SymbolRate = 2.048;
    p.CableLength = lengthKm;
    p.Attenuation = 8.9;
    p.ReferenceFrequency = 1;
    return p;
}

LinkParameters Link(double lengthKm, double nominalKm, int taps = 0, double phaseError = 0) {
    model::SignalParameters signal;
    signal.Code = model::LineCode::Hdb3;
    signal.Amplitude = 2.37;
    signal.DutyCycle = 0.5;
    signal.MarkProbability = 0.5;
    return model::MakeLink(DemoCable(lengthKm), nominalKm, signal, taps, phaseError);
}

// L = L_nom, no taps, ε = 0: the general FFT path gives U0·d·p_α(t/T) to 1e-6 of h0,
// the peak at t = 0 and no intersymbol interference at all.
TEST(DecisionPulseTest, ReferenceCaseIsTheRaisedCosine) {
    const LinkParameters link = Link(2.2, 2.2);
    const double h0 = 2.37 * 0.5;
    const double period = link.SymbolInterval();
    for (const double alpha : {0.00001, 0.05, 0.5, 0.86001, 1.0}) {
        SCOPED_TRACE(alpha);
        const DecisionPulse pulse(link, alpha);
        EXPECT_NEAR(pulse.PeakTime(), 0, 1e-6 * period);
        EXPECT_NEAR(pulse.H0(), h0, 1e-9 * h0);
        const int perSymbol = 8;
        const std::vector<double> grid = pulse.Grid(-8 * period, perSymbol, 16 * perSymbol + 1);
        for (std::size_t m = 0; m < grid.size(); ++m) {
            const double u = -8 + static_cast<double>(m) / perSymbol;
            EXPECT_NEAR(grid[m], h0 * model::RaisedCosinePulse(u, alpha), 1e-6 * h0) << u;
        }
        const std::vector<double> isi = pulse.IsiSamples(20);
        for (int n = -20; n <= 20; ++n) {
            if (n != 0) {
                EXPECT_EQ(isi[static_cast<std::size_t>(n + 20)], 0.0) << n;
            }
        }
    }
}

// A pure raised cosine sampled ε·T off its peak: x_n = h0·p_α(n + ε)/p_α(ε).
TEST(DecisionPulseTest, PhaseErrorSamplesThePureRaisedCosineOffItsPeak) {
    for (const double epsilon : {0.1, -0.3}) {
        const DecisionPulse pulse(Link(2.0, 2.0, 0, epsilon), 0.5);
        SCOPED_TRACE(epsilon);
        EXPECT_NEAR(pulse.H0(), 2.37 * 0.5 * model::RaisedCosinePulse(epsilon, 0.5), 1e-9);
        const std::vector<double> x = pulse.IsiSamples(10);
        for (int n = -10; n <= 10; ++n) {
            const double expected = pulse.H0() * model::RaisedCosinePulse(n + epsilon, 0.5) /
                                    model::RaisedCosinePulse(epsilon, 0.5);
            EXPECT_NEAR(x[static_cast<std::size_t>(n + 10)], expected, 1e-7 * pulse.H0()) << n;
        }
    }
}

// E_α(0) = 1 and |E_α(R/2)| = ½/(K_nom(R/2)·sinc(d/2)) at every roll-off; the
// spectrum is Hermitian.
TEST(DecisionPulseTest, AnalogueEqualiserAtZeroAndAtHalfTheRate) {
    const LinkParameters link = Link(2.2, 2.0);
    MediumParameters nominal = DemoCable(2.0);
    const double halfRate = link.SymbolRate / 2;
    for (const double alpha : {0.00001, 0.3, 0.7, 1.0}) {
        SCOPED_TRACE(alpha);
        const DecisionPulse pulse(link, alpha);
        EXPECT_NEAR(std::abs(pulse.AnalogueEqualiser(0) - 1.0), 0, 1e-15);
        const double expected = 0.5 / (MediumGain(nominal, halfRate) * model::Sinc(0.5 / 2));
        EXPECT_NEAR(std::abs(pulse.AnalogueEqualiser(halfRate)), expected, 1e-12 * expected);
        EXPECT_NEAR(std::abs(pulse.Spectrum(-0.7) - std::conj(pulse.Spectrum(0.7))), 0, 1e-18);
    }
}

// The FFT samples of a mismatched section (2.2 km on an equaliser for 2.0 km)
// against the Fourier integral done independently by adaptive Gauss–Kronrod.
TEST(DecisionPulseTest, MismatchedSectionAgreesWithAnIndependentQuadrature) {
    const LinkParameters link = Link(2.2, 2.0, 0, 0.1);
    const double alpha = 0.5;
    const DecisionPulse pulse(link, alpha);
    const double period = link.SymbolInterval();
    const double deltaK = link.CableK - link.NominalK;
    const double rate = link.SymbolRate;
    const auto reference = [&](double t) {
        const auto integrand = [&](double f) {
            double shape = 1;
            if (f > (1 - alpha) * rate / 2)
                shape = 0.5 * (1 - std::sin(Pi * (f - rate / 2) / (alpha * rate)));
            const double root = std::sqrt(Pi * f);
            const Complex x = 2.37 * 0.5 * period * shape * std::exp(Complex(-deltaK * root, -deltaK * root));
            return 2 * (x * std::polar(1.0, 2 * Pi * f * t)).real();
        };
        using Quadrature = boost::math::quadrature::gauss_kronrod<double, 61>;
        return Quadrature::integrate(integrand, 0, (1 - alpha) * rate / 2, 15, 1e-13) +
               Quadrature::integrate(integrand, (1 - alpha) * rate / 2, (1 + alpha) * rate / 2, 15, 1e-13);
    };
    const std::vector<double> x = pulse.Samples(6);
    double largestEcho = 0;
    for (int n = -6; n <= 6; ++n) {
        const double t = pulse.SamplingTime() + n * period;
        EXPECT_NEAR(x[static_cast<std::size_t>(n + 6)], reference(t), 1e-7 * pulse.H0()) << n;
        EXPECT_NEAR(pulse.Value(t), reference(t), 1e-9 * pulse.H0()) << n;
        if (n != 0) largestEcho = std::max(largestEcho, std::fabs(x[static_cast<std::size_t>(n + 6)]));
    }
    // 0.2 km of cable left unequalised leaves echoes of a few per cent of h0.
    EXPECT_GT(largestEcho, 0.01 * pulse.H0());
    EXPECT_LT(largestEcho, 0.2 * pulse.H0());
    // The peak is the largest value of the pulse before the taps.
    const double peak = pulse.PeakTime();
    EXPECT_GT(pulse.ValueBeforeTaps(peak), pulse.ValueBeforeTaps(peak + 1e-4 * period));
    EXPECT_GT(pulse.ValueBeforeTaps(peak), pulse.ValueBeforeTaps(peak - 1e-4 * period));
}

// The transversal part forces the N samples nearest the decision to zero; in the
// reference case its taps are the identity.
TEST(DecisionPulseTest, ZeroForcingTapsClearTheSamplesTheyForce) {
    for (const int taps : {3, 5, 63}) {
        SCOPED_TRACE(taps);
        const DecisionPulse pulse(Link(2.2, 2.0, taps, 0.1), 0.5);
        const int half = (taps - 1) / 2;
        const std::vector<double> x = pulse.Samples(half + 3);
        for (int n = -half; n <= half; ++n) {
            if (n != 0) {
                EXPECT_LE(std::fabs(x[static_cast<std::size_t>(n + half + 3)]), 1e-12 * pulse.H0()) << n;
            }
        }
        // The sample at t_s is that of the pulse before the taps.
        EXPECT_NEAR(pulse.H0(), pulse.ValueBeforeTaps(pulse.SamplingTime()), 1e-7 * pulse.H0());
    }
    const DecisionPulse reference(Link(2.2, 2.2, 5, 0), 0.5);
    EXPECT_EQ(reference.Taps(), (std::vector<double>{0, 0, 1, 0, 0}));
}

// ∫e² dt = ∫|E|² df over both signs of f: the impulse response's grid against the
// response's table.
TEST(DecisionPulseTest, EqualiserImpulseResponseHasTheEnergyOfItsResponse) {
    const DecisionPulse pulse(Link(2.2, 2.0, 5, 0.1), 0.6);
    const double period = pulse.Link().SymbolInterval();
    const int perSymbol = 16;
    const std::vector<double> e = pulse.EqualiserGrid(-64 * period, perSymbol, 128 * perSymbol);
    double timeEnergy = 0;
    for (const double value : e) timeEnergy += value * value * period / perSymbol;
    using Quadrature = boost::math::quadrature::gauss_kronrod<double, 61>;
    const double band = model::StopBandEdge(pulse.Link().SymbolRate, 0.6);
    const double frequencyEnergy =
        2 *
        Quadrature::integrate([&](double f) { return std::norm(pulse.Equaliser(f)); }, 0, band, 15, 1e-12);
    EXPECT_NEAR(timeEnergy / frequencyEnergy, 1, 1e-6);
}

}  // namespace
