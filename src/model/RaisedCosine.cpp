#include "model/RaisedCosine.h"

#include <cmath>
#include <numbers>

#include "model/Signal.h"

namespace model {

double PassBandEdge(double symbolRate, double alpha) { return (1 - alpha) * symbolRate / 2; }
double StopBandEdge(double symbolRate, double alpha) { return (1 + alpha) * symbolRate / 2; }

// Measured from R/2, so the gain there is ½ and H(f) + H(R − f) = 1 holds to the
// last bit even when α·R/2 is lost against R/2 in the band edges.
double RaisedCosineGain(double frequency, double symbolRate, double alpha) {
    const double offset = std::fabs(frequency) - symbolRate / 2;
    const double halfWidth = alpha * symbolRate / 2;
    if (offset <= -halfWidth) return 1;
    if (offset >= halfWidth) return 0;
    return 0.5 * (1 - std::sin(std::numbers::pi * offset / (alpha * symbolRate)));
}

double RaisedCosinePulse(double u, double alpha) {
    return std::numbers::pi / 4 * Sinc(u) * (Sinc(alpha * u - 0.5) + Sinc(alpha * u + 0.5));
}

}  // namespace model
