// The rectangular pulse's spectrum against its closed forms: zeros at k/(d·T) and
// Parseval's ∫|G|² df = ∫g² dt = U0²·d·T.

#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
#include <numbers>

#include "model/Signal.h"

namespace {

model::SignalParameters Pulse(double dutyCycle) {
    model::SignalParameters signal;
    signal.Code = model::LineCode::Ami;
    signal.Amplitude = 2.37;
    signal.DutyCycle = dutyCycle;
    signal.MarkProbability = 0.5;
    return signal;
}

TEST(SignalTest, SpectrumVanishesAtMultiplesOfTheReciprocalWidth) {
    const double period = 1 / 2.048;
    for (const double d : {0.5, 1.0, 0.33}) {
        SCOPED_TRACE(d);
        const model::SignalParameters signal = Pulse(d);
        EXPECT_DOUBLE_EQ(model::PulseSpectrum(signal, period, 0), 2.37 * d * period);
        for (int k = 1; k <= 6; ++k) {
            const double zero = k / (d * period);
            EXPECT_LE(std::fabs(model::PulseSpectrum(signal, period, zero)), 1e-15 * 2.37 * period) << k;
            EXPECT_LE(std::fabs(model::PulseSpectrum(signal, period, -zero)), 1e-15 * 2.37 * period) << k;
        }
    }
}

// ∫|G|² df over both signs of f, by Gauss–Kronrod up to F and the tail beyond F in
// closed form: |G|² ≤ (U0/(πf))² there, and averages half that, so the tail is
// U0²/(2π²F) to within a tenth of itself for F ≫ 1/(d·T).
TEST(SignalTest, EnergyOfTheSpectrumIsTheEnergyOfThePulse) {
    const double period = 1 / 2.048;
    for (const double d : {0.5, 1.0}) {
        SCOPED_TRACE(d);
        const model::SignalParameters signal = Pulse(d);
        const double width = d * period;
        const double last = 4000 / width;  // a whole number of lobes
        double body = 0;
        for (int lobe = 0; lobe < 4000; ++lobe) {
            body += boost::math::quadrature::gauss_kronrod<double, 31>::integrate(
                [&](double f) { return std::pow(model::PulseSpectrum(signal, period, f), 2); }, lobe / width,
                (lobe + 1) / width, 0, 1e-14);
        }
        const double tail = 2.37 * 2.37 / (2 * std::numbers::pi * std::numbers::pi * last);
        const double energy = 2 * (body + tail);
        EXPECT_NEAR(energy / (2.37 * 2.37 * width), 1, 1e-6);
        // The time side, directly: U0² for d·T.
        EXPECT_DOUBLE_EQ(model::PulseValue(signal, period, 0.49 * width), 2.37);
        EXPECT_DOUBLE_EQ(model::PulseValue(signal, period, 0.5 * width), 2.37 / 2);
        EXPECT_EQ(model::PulseValue(signal, period, 0.51 * width), 0.0);
    }
}

}  // namespace
