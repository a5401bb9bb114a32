#pragma once
// The transmitted signal: a line code of rectangular pulses (G.703 for E1: height
// U0 = 2.37 V on a coaxial pair, width half the symbol interval). Units of the
// model: volts, microseconds, megahertz (so R in Mbaud and T = 1/R in µs).

#include "model/LineCode.h"

namespace model {

struct SignalParameters {
    LineCode Code = LineCode::Hdb3;
    double Amplitude = 0;        // U0, V
    double DutyCycle = 0;        // d: the pulse lasts d·T, 0 < d ≤ 1
    double MarkProbability = 0;  // p of a binary one, 0 < p < 1
};

// sinc(x) = sin(πx)/(πx), 1 at 0.
double Sinc(double x);

// The pulse g(t) = U0 for |t| < d·T/2, U0/2 at |t| = d·T/2 (the mean of the two
// sides, as the inverse transform gives it), 0 beyond; t and T in µs.
double PulseValue(const SignalParameters& signal, double symbolIntervalUs, double timeUs);

// G(f) = U0·d·T·sinc(f·d·T), in V·µs (V/MHz), for f in MHz of either sign: real and
// even, the pulse being centred on t = 0.
double PulseSpectrum(const SignalParameters& signal, double symbolIntervalUs, double frequencyMHz);

}  // namespace model
