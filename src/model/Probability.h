#pragma once
// Error probabilities of a regenerator. On a real cable the margin of the decision
// can be 10^5 noise deviations, and the probability then lies far below the
// smallest double (10^-308, or 10^-324 with subnormals); such a probability is
// carried by its decimal logarithm, which every double can hold.

namespace model {

// Q(z) = P(N(0,1) > z) = erfc(z/√2)/2, relative error below 1e-14 wherever the
// result is a normal double (z up to about 37.5), 0 beyond; 1 − Q(−z) for z < 0
// (so Q(−∞) = 1). NaN for NaN.
double GaussianTail(double z);

// log10 Q(z) for every z: log10 of GaussianTail where that is a normal double, and
// from the asymptotic expansion of erfc beyond (relative error below 1e-12 there);
// −∞ only for z = +∞, 0 for z = −∞. NaN for NaN.
double Log10GaussianTail(double z);

// log10(10^a + 10^b) without overflow or underflow; −∞ stands for a probability 0.
double Log10Sum(double a, double b);

// 10^log10p where that is a double, else 0 (the value written beside its logarithm).
double ProbabilityOfLog10(double log10p);

}  // namespace model
