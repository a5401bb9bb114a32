#pragma once
// The raised-cosine (Nyquist) channel of roll-off α at symbol rate R, the target the
// equaliser shapes the pulse to. The same amplitude form as the noise analysis:
//
//   H_α(f) = 1                                        for |f| ≤ (1 − α)·R/2
//          = ½·(1 − sin(π·(|f| − R/2)/(α·R)))          across the transition band
//          = 0                                        for |f| ≥ (1 + α)·R/2
//
// and its pulse, in u = t/T (the inverse transform of H_α is R·p_α(t/T)):
//
//   p_α(u) = sinc(u)·cos(παu)/(1 − (2αu)²) = (π/4)·sinc(u)·[sinc(αu − ½) + sinc(αu + ½)]
//
// the second form having no 0/0 at |u| = 1/(2α). p_α(0) = 1, p_α(n) = 0 for whole n ≠ 0.

namespace model {

// H_α(f) for f and R in the same unit (either sign of f); 0 < α ≤ 1.
double RaisedCosineGain(double frequency, double symbolRate, double alpha);

// p_α(u), 0 ≤ α ≤ 1 (α = 0 gives sinc(u)).
double RaisedCosinePulse(double u, double alpha);

// The band edges (1 − α)·R/2 and (1 + α)·R/2.
double PassBandEdge(double symbolRate, double alpha);
double StopBandEdge(double symbolRate, double alpha);

}  // namespace model
