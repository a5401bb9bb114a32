#pragma once
// The impulse interference of a section at one roll-off, as calculators 1 and 3 take
// it from the model: the pulse at the decision device (its h0, and the equaliser E_α·C
// with its taps that the interference passes), Campbell's moments, y(t) and the law
// at the decision instant. The model's refusals come out as Russian messages.

#include "model/ImpulseDistribution.h"
#include "model/ImpulseNoise.h"
#include "suite/SuiteInputs.h"

namespace suite {

struct ImpulseAtRollOff {
    double Alpha = 0;
    double H0 = 0;                              // the pulse at the sampling instant, V
    model::ImpulseInterferenceMoments Moments;  // σ_imp, the mean shift, V
    model::SampledInterference Response;        // y(t) per unit impulse amplitude
};

// The pulse of the section at `alpha` and the interference of `source` through its
// equaliser, y(t) on the grid `grid`. Throws Exception (Russian) where the pulse
// cannot be formed (DecisionPulse's messages) or where y(t) would need more than the
// model's grid allows (a time constant thousands of symbol intervals long).
ImpulseAtRollOff ImpulseAt(const Section& section, const model::ImpulseSource& source, double alpha,
                           const model::InterferenceGridOptions& grid = {});

// The law of the interference plus Gaussian noise of deviation `noise` (V) at the
// decision instant on `cells` lattice cells. Throws Exception (Russian) where the
// model refuses the law; std::bad_alloc when out of memory.
model::ImpulseDistribution ImpulseLaw(const ImpulseAtRollOff& impulse, const model::ImpulseSource& source,
                                      double noise, std::size_t cells);

}  // namespace suite
