#include "model/Probability.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace model {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
// Beyond this z, erfc(z/√2)/2 is no longer a normal double.
constexpr double LastNormalZ = 37.5;

// ln Q(z) for large z: Q(z) = φ(z)/z · (1 − 1/z² + 3/z⁴ − 15/z⁶ + 105/z⁸ − …), the
// asymptotic series of erfc, summed while its terms still shrink. At z ≥ 37 the
// first omitted term is below 1e-18.
double LogGaussianTailAsymptotic(double z) {
    const double inverseSquare = 1 / (z * z);
    double term = 1;
    double series = 1;
    for (int k = 1; k < 12; ++k) {
        term *= -(2 * k - 1) * inverseSquare;
        series += term;
    }
    return -0.5 * z * z - std::log(z) - 0.5 * std::log(2 * std::numbers::pi) + std::log(series);
}

}  // namespace

double GaussianTail(double z) {
    if (std::isnan(z)) return z;
    return 0.5 * std::erfc(z / std::numbers::sqrt2);
}

double Log10GaussianTail(double z) {
    if (std::isnan(z)) return z;
    if (z == Infinity) return -Infinity;
    if (z <= LastNormalZ) return std::log10(GaussianTail(z));
    return LogGaussianTailAsymptotic(z) * std::numbers::log10e;
}

double Log10Sum(double a, double b) {
    if (a < b) std::swap(a, b);
    if (b == -Infinity) return a;
    return a + std::log10(1 + std::pow(10.0, b - a));
}

double ProbabilityOfLog10(double log10p) {
    const double p = std::pow(10.0, log10p);
    return p >= DBL_MIN ? p : 0.0;
}

}  // namespace model
