#include "model/RaisedCosine.h"

#include <cmath>
#include <numbers>

#include "model/Signal.h"

namespace model {

double PassBandEdge(double symbolRate, double alpha) { return (1 - alpha) * symbolRate / 2; }
double StopBandEdge(double symbolRate, double alpha) { return (1 + alpha) * symbolRate / 2; }

double RaisedCosineGain(double frequency, double symbolRate, double alpha) {
    const double f = std::fabs(frequency);
    if (f <= PassBandEdge(symbolRate, alpha)) return 1;
    if (f >= StopBandEdge(symbolRate, alpha)) return 0;
    return 0.5 * (1 - std::sin(std::numbers::pi * (f - symbolRate / 2) / (alpha * symbolRate)));
}

double RaisedCosinePulse(double u, double alpha) {
    return std::numbers::pi / 4 * Sinc(u) * (Sinc(alpha * u - 0.5) + Sinc(alpha * u + 0.5));
}

}  // namespace model
