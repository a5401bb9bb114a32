#pragma once
// The law of the impulse interference at the decision instant, alone or with the
// thermal noise:
//
//   Z = Σ_i A_i·s_i·y(t_i) + N(0, σn²),   t_i a Poisson stream of rate ν,
//   ln Φ(v) = ν·∫(φ(v·y(t)) − 1) dt − σn²v²/2,   φ(w) = E[exp(j·w·A·s)].
//
// How it is computed. The sum of impulses is compound Poisson with the Lévy measure
// Λ(dx) = ν·∫dt·P(A·s·y(t) ∈ dx): the histogram of the values an impulse adds, each
// sample of y weighted by ν·Δt. That histogram is laid on the lattice x_m = m·Δx of
// the result, so ln Φ at all N lattice frequencies is one real FFT of it, and the law
// one inverse FFT of exp(ln Φ): O(N·log N) whatever the number of samples of y.
//   - Fixed law: each value ±U·y is split between its two nodes so that its weight
//     and mean stay exact; a band-limited y is read at 8 points per sample interval
//     on the cubic through its neighbours, so the peaks of y (where the fixed law's
//     tail ends in a cliff at U·max y) are found to y''·(Δt/16)²/2.
//   - Exponential law: the samples of y are gathered in bins of 1/32 in ln|y|, each
//     bin two nodes that keep its first four moments, and each node's Exp(U·|y|)
//     laid cell by cell in closed form (hat-function cell masses, again keeping the
//     weight and the mean). The bins err by about (c/32)⁴/4320 relative in a
//     probability whose threshold lies c impulse scales out: below 2e-4 for c ≤ 30.
//   - What the lattice cannot hold goes into one Gaussian beside the noise, with the
//     exact remaining mean and variance: impulses smaller than a quarter cell (the long
//     tails of y), the difference between the grid's ∫y² and the exact one, and less
//     the spread the splitting adds. So the law's mean and variance are Campbell's to
//     rounding (where the Gaussian has no room for the spread, VarianceExcess says how
//     much is left over; at most Δx²/4 per impulse on the lattice).
// The samples of y stand for ∫dt exactly for every smooth function of a band-limited
// y (the rectangle rule). The lattice moves each impulse by less than a cell, which
// shapes the law by O((Δx/σ)²) where σ is the Gaussian part's deviation: 4e-5 of the
// peak density at 2^16 cells for an exponential law with σn 40 cells wide.
//
// Resolution. Cell masses below FloorRelative of the largest are rounding noise of
// the FFT; a density or tail that depends on them only is reported as not resolved,
// with an upper bound (the Chernoff bound, or the last resolved tail). A resolved tail
// is good to about one floor cell's mass in absolute terms. When σn = 0 the impulses
// alone may hold atoms — no impulse at all when y vanishes outside a finite T_eff, an
// atom at 0 of mass exp(−ν·T_eff), and for the fixed law atoms at sums of the values
// U·y — and a spike at 0 narrower than a cell. No density is ever inverted, only cell
// masses, so an atom is one cell (or two neighbours, split) and Density() shows it as
// a spike of mass/Δx; a threshold inside such structure is resolved only to its cell
// and reported so (not resolved, bounded by the tail at the cell's edge).
//
// For many thresholds (the error probability over the intersymbol interference's
// thousands of atoms): the tails are kept as cumulative sums over the cells, so
// P(Z > t) costs one lookup and one interpolation, O(1) per threshold.

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "model/ImpulseNoise.h"
#include "model/LineCode.h"

namespace model {

struct ImpulseDistributionOptions {
    // N, the cells of the lattice (rounded up to a power of two, at least 1024, at most
    // 2^24). The window of N cells is set from Chernoff bounds so that the law leaves at
    // most WindowTail outside it on each side.
    std::size_t LatticeSize = std::size_t{1} << 16;
    double WindowTail = 1e-18;
    // Cells below this share of the largest cell's mass are not resolved (0 < … < 1e-3).
    double FloorRelative = 1e-13;
};

// A probability or density, or an upper bound of it where the computation cannot
// resolve it (below the floor of rounding noise): Value is then the least of the
// Chernoff bound and the last resolved tail, and the true value lies below it.
// Log10 is log10 of Value, kept where Value underflows: a Chernoff bound far out in a
// tail may lie below the least double (log10 −3e7, say), and only its logarithm
// says how far; −∞ for an exact 0. Every function below sets both; Of() makes one
// from a value.
struct BoundedValue {
    double Value = 0;
    bool Resolved = true;
    double Log10 = -std::numeric_limits<double>::infinity();

    static BoundedValue Of(double value, bool resolved) {
        return {value, resolved, value > 0 ? std::log10(value) : -std::numeric_limits<double>::infinity()};
    }
};

// What the computation did, for reports and tests.
struct ImpulseDistributionDiagnostics {
    double CellWidth = 0;        // Δx, V
    double WindowLow = 0;        // lower edge of the first cell, V
    double WindowHigh = 0;       // upper edge of the last cell, V
    std::size_t Cells = 0;       // N
    double LatticeRate = 0;      // Λ off the node 0: mean number of impulses on the lattice at an instant
    double SmoothMean = 0;       // the Gaussian beside the lattice: mean, V
    double SmoothDeviation = 0;  // and deviation, V (σn² plus what the lattice does not hold)
    // (grid ∫y² − exact ∫y²)/exact ∫y², the shortfall or surplus of the sampled y.
    double GridSquareMismatch = 0;
    // The spread the splitting adds that the Gaussian had no room to take, V² (0 unless
    // σn and the small impulses are all below the resolution of the lattice).
    double VarianceExcess = 0;
    double CellFloor = 0;  // the least resolved cell mass
};

class ImpulseDistribution {
public:
    // The law of Z for a source, y(t) per unit amplitude (from InterferenceAtDecision,
    // or any samples with their integrals: SquareIntegral and Integral must be those of
    // y itself, the grid's sums where nothing better is known) and σn ≥ 0 in V. Throws
    // std::invalid_argument for a bad source, an empty or non-finite y, Δt ≤ 0, a
    // negative or non-finite σn or SquareIntegral, or options out of range; std::bad_alloc
    // when out of memory. With ν = 0 the law is the Gaussian N(0, σn²); with no
    // impulses and σn = 0 it is the point mass at 0.
    ImpulseDistribution(const ImpulseSource& source, const SampledInterference& interference,
                        double noiseDeviation, const ImpulseDistributionOptions& options = {});

    // Campbell: ν·E[A·s]·∫y dt and ν·E[A²]·∫y² dt + σn², V and V².
    double ExpectedMean() const { return expectedMean_; }
    double ExpectedVariance() const { return expectedVariance_; }
    // Of the computed cell masses, each at its cell's centre (the law's own variance to
    // within Δx²/12), V and V²: the check of the inversion.
    double Mean() const { return mean_; }
    double Variance() const { return variance_; }

    // W(x), 1/V: at cell resolution from the cell masses, with the cells' own spread
    // removed and cubic interpolation between cell centres where the law is smooth on
    // the lattice (its Gaussian part at least two cells wide), the mass of x's cell per
    // Δx otherwise. Not resolved where x's cell is below the floor.
    BoundedValue Density(double x) const;
    // P(Z > t) and P(Z < t): the cell masses summed from the far end, interpolated
    // linearly in the logarithm within a cell (exact for an exponential tail). O(1).
    // Not resolved beyond the last cell above the floor, nor inside structure finer
    // than a cell (see above).
    BoundedValue ProbabilityAbove(double threshold) const;
    BoundedValue ProbabilityBelow(double threshold) const;
    // P(|Z| > a): 1 for a < 0. Resolved when both tails are, or when the unresolved one's
    // bound is below 1e-3 of the resolved one (an unresolved bound with a resolved 0 is
    // not).
    BoundedValue AmplitudeProbability(double level) const;
    // The smallest X ≥ 0 with P(|Z| > X) ≤ probability (to 1e-3 of a cell), in V; the
    // bounds stand in for unresolved tails. Throws std::invalid_argument unless
    // 0 < probability < 1.
    double HalfRange(double probability) const;

    const ImpulseDistributionDiagnostics& Diagnostics() const { return diagnostics_; }
    // The cell masses in window order, cell i centred on WindowLow + (i + ½)·CellWidth,
    // as the inversion left them (rounding noise of either sign below CellFloor); for
    // computations that combine this law with another on its lattice. Empty for the
    // point mass (no impulses, no noise).
    const std::vector<double>& LatticeMasses() const { return cells_; }

    // The Chernoff bounds min over θ > 0 of exp(K(θ) − θ·t) of P(Z > t), and of
    // exp(K(−θ) + θ·t) of P(Z < t), with K(θ) = ln E[exp(θZ)] from a histogram of y
    // in bins of a factor 2, each bin at the edge that makes it larger: bounds of the
    // law before the lattice (which moves each impulse by less than a cell). 1 where
    // the threshold lies beyond the mean.
    double ChernoffAbove(double threshold) const;
    double ChernoffBelow(double threshold) const;

private:
    // The exponents of the two bounds (natural logarithms, ≤ 0), which do not underflow.
    double LogChernoffAbove(double threshold) const;
    double LogChernoffBelow(double threshold) const;
    // An unresolved tail: the least of the Chernoff bound and the last resolved tail,
    // both as logarithms.
    BoundedValue TailBound(double logChernoff, double lastTail) const;
    double CellCentre(std::ptrdiff_t cell) const;
    bool Rough(std::ptrdiff_t cell, double value) const;
    double PointDensity(std::ptrdiff_t cell) const;

    bool pointMass_ = false;
    double expectedMean_ = 0;
    double expectedVariance_ = 0;
    double mean_ = 0;
    double variance_ = 0;
    double cellWidth_ = 1;
    double firstCentre_ = 0;  // x of the centre of cell 0, a lattice node
    bool smooth_ = false;
    std::vector<double> cells_;  // masses, window order
    std::vector<double> above_;  // above_[i] = P(Z ≥ lower edge of cell i), i = 0 … N
    std::vector<double> below_;  // below_[i] = P(Z < lower edge of cell i), i = 0 … N
    std::ptrdiff_t firstResolved_ = 0;
    std::ptrdiff_t lastResolved_ = -1;
    std::vector<double> thetas_;         // the Chernoff table: θ > 0 …
    std::vector<double> cumulantsUp_;    // … K(θ)
    std::vector<double> cumulantsDown_;  // … K(−θ)
    ImpulseDistributionDiagnostics diagnostics_;
};

// A calculator's table of the law at the M points x_j = −X + (j − 1)·2X/(M − 1),
// j = 1 … M (slot j − 1).
struct ImpulseLawTable {
    std::vector<double> Points;         // x_j, V
    std::vector<BoundedValue> Density;  // W(x_j), 1/V, at cell resolution
    // The mass of [x_j − h/2, x_j + h/2] over h = 2X/(M − 1), 1/V: what a chart of M
    // points can show of a law with spikes narrower than h (σn = 0).
    std::vector<BoundedValue> BinDensity;
    std::vector<BoundedValue> Amplitude;  // P(|Z| > x_j): 1 where x_j < 0
};

// Throws std::invalid_argument unless M ≥ 2 and X > 0 is finite.
ImpulseLawTable TabulateImpulseLaw(const ImpulseDistribution& law, double halfRange, int points);

// The error probability of one decision when Z is added to the decided level: levels
// 0 and ±h0 with thresholds ±h0/2 for AMI and HDB3, ±h0 with threshold 0 for polar NRZ,
// each level weighted by its probability. Resolved when every term with weight is, or
// when the unresolved terms' bounds add to less than 1e-3 of the resolved sum (never
// when that sum is 0). Log10 carries the bound's logarithm where the bound underflows.
// Throws std::invalid_argument for h0 ≤ 0 or not finite.
BoundedValue DecisionErrorProbability(const ImpulseDistribution& interference, LineCode code,
                                      const LevelProbabilities& levels, double peak);

}  // namespace model
