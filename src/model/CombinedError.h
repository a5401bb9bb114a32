#pragma once
// The error probability of the decision device with the three interferences of a
// regenerator section together: the intersymbol interference (its exact law given the
// decided symbol, over the code's chain), the impulse interference (the filtered
// Poisson stream's exact law, on a lattice) and the thermal noise (Gaussian), as one
// combined distribution of the sample, not a sum of variances:
//
//   sample = a_k·h0 + I + Z,   Z = impulses + noise (model/ImpulseDistribution.h),
//
// thresholds ±h0/2 for the ternary codes (levels 0, ±h0), 0 for polar NRZ (±h0). A
// one-sign impulse stream's mean shift is in Z's law, so it counts.
//
// How it is computed. The impulse law splits at the impulses its lattice holds:
//
//   Z = G + J,   G ~ N(μ_G, σ_G²): the noise and the impulses too small for a cell,
//                J: the sum of the impulses on the lattice, their number Poisson(Λ),
//
//   P_e = e^−Λ·P(error | no impulse on the lattice) + P(error, at least one).
//
//  - The first is the intersymbol interference with the Gaussian G alone:
//    IsiCase::ShiftedErrorProbability(μ_G, σ_G), the exact contour integral at any
//    depth of the tail (a grid where the eye is closed). On a real cable σ_G is σn
//    and a little more, far narrower than a lattice cell (the lattice spans the
//    impulses' range), so it is never looked up on the lattice.
//  - The second is E[R(m + w)] over the interference: R(x) = P(Z beyond x, J ≠ 0) is
//    the lattice's tail less e^−Λ times G's at every cell edge, smooth on the scale of
//    the impulses; w ≥ 0 is how far a sequence leaves the sample from its worst case
//    m (IsiDetail.h), on a grid of GridBins bins from 0 to where R stops being
//    resolved (or the whole range), each step's shift split between the two nearest
//    points (masses and means exact), what lies beyond bounded by R at the grid's
//    end. Where the eye is open the chain is tilted by exp(−θw), θ the secant slope
//    of −ln R over the grid, so that the split's spread acts on R·exp(θw), which
//    varies slowly, and not on R, whose tail it would inflate by about
//    exp(θ²·Var/2); a closed eye is not, R being flat beyond the threshold.
//  Where the first is below 1e-12 of the second by the worst case's Q(m/σ_G) alone,
//  it is not computed (an open eye against impulses).
//  With ν = 0 there is no impulse: P_e is IsiCase::ErrorProbability(σn), called as it
//  is, so it is exactly the intersymbol interference with the Gaussian noise.
//
// Why not the intersymbol interference's contour integral with the impulses'
// characteristic function multiplied into its integrand: the contour needs about
// (the tilted law's width)/σn nodes, each a pass over the chain, and with impulses
// the tilt is held below the pole of the exponential law (1/(U·max y)), so the
// tilted interference and impulses stay as wide as the echoes and the impulses —
// ten thousand σn on the demo's section, where σn is 5 µV; and its bound of the
// aliasing rests on the log-concavity of the Gaussian tail, which a sum of Poisson
// impulses does not have. The split above keeps the contour where it is exact (the
// Gaussian part) and looks the impulses up where their lattice is (smooth on its
// cells), at a cost of one impulse law and a grid of the interference per roll-off.
//
// Resolution. R is known where the lattice's cells are resolved (above its floor);
// beyond, only bounded (the Chernoff bound of Z or the last resolved tail). P_e
// lies between the resolved part (Log10Lower) and the whole (Log10); when the bounded
// share is not below 1 % of the resolved part, P_e is only that upper bound and says
// so (Resolved = false). P_e is carried by its decimal logarithm wherever a double
// cannot hold it.
//
// Accuracy: against a seeded simulation of 4·10^5 decisions within its confidence
// interval (tests/model/CombinedErrorTest.cpp); the sweep's options (2^12 cells, 256
// bins, the interference's grid of 512 bins) agree with 2^16 cells and 8192 bins to
// 0.5 % of P_e wherever it is resolved over the demo's whole sweep at S = 20 and
// S = 100, to 2 % for fixed one-sign impulses (whose tail has cliffs). The bound
// beyond the floor may lie decades above the true value (Chernoff).

#include <cstddef>

#include "model/DecisionPulse.h"
#include "model/ImpulseDistribution.h"
#include "model/ImpulseNoise.h"
#include "model/Isi.h"

namespace model {

struct CombinedErrorOptions {
    IsiErrorOptions Isi;  // for the part without impulses on the lattice
    // The impulse law. Its floor at 1e-16 of the largest cell leaves it at four times
    // the rounding noise the inversion shows (its most negative cell, 2e-17 to 6e-17
    // of the largest on the demo's sections), where the tails of lattices of 2^13,
    // 2^16 and 2^20 cells agree to 1e-4: three decades deeper than the law's own
    // default.
    ImpulseDistributionOptions Lattice{std::size_t{1} << 16, 1e-18, 1e-16};
    int GridBins = 1024;  // bins of the interference's range for the part with impulses, ≥ 16
};

struct CombinedErrorProbability {
    double Probability = 0;  // P_e where a normal double, else 0 (the value of the bound when !Resolved)
    double Log10 = 0;        // log10 P_e, or of its upper bound when !Resolved; −∞ for P_e = 0 exactly
    // false: the impulse tails the errors need lie below the lattice's floor, and
    // Probability and Log10 are an upper bound.
    bool Resolved = true;
    // log10 of the part that is resolved: P_e lies between 10^Log10Lower and 10^Log10
    // (equal when nothing is bounded).
    double Log10Lower = 0;

    double NoImpulse = 1;        // e^−Λ, the probability of no impulse on the lattice
    double SmoothMean = 0;       // μ_G, V
    double SmoothDeviation = 0;  // σ_G, V
    // log10 of e^−Λ·P(error | no impulse on the lattice); of an upper bound (the worst
    // cases' Q) where it was not computed.
    double Log10WithoutImpulses = 0;
    bool WithoutImpulsesComputed = true;
    // log10 of P(error, at least one impulse on the lattice): −∞ with none; of an
    // upper bound when !WithImpulsesResolved.
    double Log10WithImpulses = 0;
    bool WithImpulsesResolved = true;
    // The intersymbol interference with G as IsiCase found it (its methods and
    // bracket); no parts where it was not computed.
    IsiErrorProbability Isi;
};

// P_e for the interference `isi` (its samples x_n in V), the impulse source, y(t) at
// the decision device per unit amplitude (InterferenceAtDecision) and the thermal
// noise σn ≥ 0 (V). Throws std::invalid_argument as IsiCase::ErrorProbability and
// ImpulseDistribution do (σn negative or not finite, a bad source or y, options out
// of range, GridBins below 16); std::bad_alloc when out of memory. Never throws for
// a probability too small for a double.
CombinedErrorProbability ErrorProbabilityWithImpulses(const IsiCase& isi, const ImpulseSource& source,
                                                      const SampledInterference& interference,
                                                      double noiseDeviation,
                                                      const CombinedErrorOptions& options = {});

}  // namespace model
