/*
 * Finds a minimum of one variable with Boost's Brent search after checking the interval and
 * precision. It wraps f in a lambda that counts calls into the returned Minimum.
 */
#include "model/Minimise.h"

#include <boost/math/tools/minima.hpp>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace model {

Minimum MinimiseOn(const std::function<double(double)>& f, double low, double high, int bits,
                   int maxEvaluations) {
    if (!(std::isfinite(low) && std::isfinite(high) && low < high))
        throw std::invalid_argument("MinimiseOn: the interval must be finite with low < high");
    if (bits < 4 || bits > 52 || maxEvaluations < 2)
        throw std::invalid_argument(
            "MinimiseOn: bits outside 4 ... 52 or fewer than two evaluations allowed");
    Minimum minimum;
    // The lambda captures minimum by reference, so Evaluations holds every call Boost makes, the
    // first at high included.
    const auto counted = [&](double x) {
        ++minimum.Evaluations;
        return f(x);
    };
    // Boost counts iterations, one evaluation each after the first at `high`.
    std::uintmax_t iterations = static_cast<std::uintmax_t>(maxEvaluations - 1);
    // Boost updates iterations to the number actually used, but only the call count kept by the
    // lambda is returned.
    const std::pair<double, double> found =
        boost::math::tools::brent_find_minima(counted, low, high, bits, iterations);
    minimum.Argument = found.first;
    minimum.Value = found.second;
    return minimum;
}

}  // namespace model
