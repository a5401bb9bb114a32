#pragma once
// The least value of a function of one variable on an interval, by Brent's method
// (Boost.Math's brent_find_minima: parabolic steps, golden sections where they fail),
// for the calculators that refine a sweep's best point between its neighbours.

#include <functional>

namespace model {

struct Minimum {
    double Argument = 0;
    double Value = 0;
    int Evaluations = 0;
};

// A minimum of f within [low, high] (a local one where f has several), the argument
// to a relative precision of about 2^(1 − bits), after at most maxEvaluations calls
// of f (the first at high, the others inside). Throws std::invalid_argument unless
// low < high (both finite), 4 ≤ bits ≤ 52 and maxEvaluations ≥ 2; what f throws
// passes through.
Minimum MinimiseOn(const std::function<double(double)>& f, double low, double high, int bits = 24,
                   int maxEvaluations = 60);

}  // namespace model
