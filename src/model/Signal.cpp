/*
 * Evaluates the rectangular pulse in time and its sinc spectrum.
 */
#include "model/Signal.h"

#include <cmath>
#include <numbers>

namespace model {

double Sinc(double x) {
    // Guards the 0/0 at x = 0.
    if (x == 0) return 1;
    const double angle = std::numbers::pi * x;
    return std::sin(angle) / angle;
}

double PulseValue(const SignalParameters& signal, double symbolIntervalUs, double timeUs) {
    const double half = signal.DutyCycle * symbolIntervalUs / 2;
    const double t = std::fabs(timeUs);
    if (t < half) return signal.Amplitude;
    if (t == half) return signal.Amplitude / 2;
    return 0;
}

double PulseSpectrum(const SignalParameters& signal, double symbolIntervalUs, double frequencyMHz) {
    const double width = signal.DutyCycle * symbolIntervalUs;
    // With U0 = 2 V, d = 0.5 and T = 1 µs, G(0) = 1 V·µs, with nulls at 2, 4, … MHz.
    return signal.Amplitude * width * Sinc(frequencyMHz * width);
}

}  // namespace model
