#include "model/CombinedError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "model/IsiDetail.h"
#include "model/Probability.h"

namespace model {

namespace {

using isi_detail::Functional;
using isi_detail::Infinity;

constexpr double Log10E = std::numbers::log10e;
// A bounded share below this of the resolved sum does not spoil it: the
// computation's own accuracy (the lattice and the grid of the interference).
constexpr double NegligibleShare = 1e-2;
// The part without impulses is left out where its worst case's bound is below this
// share of the part with them: far below every digit the texts write.
constexpr double SkipShare = 1e-12;

// ln(e^a + e^b), −∞ standing for 0.
double LogAdd(double a, double b) {
    if (a < b) std::swap(a, b);
    if (b == -Infinity) return a;
    return a + std::log1p(std::exp(b - a));
}

double LogOf(double value) { return value > 0 ? std::log(value) : -Infinity; }

// Between the tail values at a cell's two edges: along a straight line in the
// logarithm where both are positive (exact for an exponential tail), straight otherwise.
double InterpolateTail(double atLower, double atUpper, double fraction) {
    if (atLower > 0 && atUpper > 0) return atLower * std::pow(atUpper / atLower, fraction);
    return atLower + (atUpper - atLower) * fraction;
}

// The tails of Z with at least one impulse on the lattice, R(x) = P(Z > x, J ≠ 0) and
// P(Z < x, J ≠ 0), at every cell edge: the lattice's tails less e^−Λ times those of
// the Gaussian part, whose cell masses the lattice holds exactly (or, for σ_G = 0, a
// point split between two nodes). Between edges along the logarithm.
class ImpulsiveTails {
public:
    explicit ImpulsiveTails(const ImpulseDistribution& law) : law_(law) {
        const ImpulseDistributionDiagnostics& d = law.Diagnostics();
        const std::vector<double>& cells = law.LatticeMasses();
        const std::size_t n = cells.size();
        low_ = d.WindowLow;
        width_ = d.CellWidth;
        const double none = std::exp(-d.LatticeRate);
        const double mean = d.SmoothMean;
        const double deviation = d.SmoothDeviation;
        // Edge i is the lower edge of cell i, whose centre is node firstNode + i (node m
        // at m·Δx). For σ_G = 0 the Gaussian part is the point μ_G split between the
        // two nodes around it, as the lattice lays it.
        const auto firstNode = static_cast<long long>(std::llround((low_ + width_ / 2) / width_));
        const double position = mean / width_;
        const double node = std::floor(position);
        const double fraction = position - node;
        // The Gaussian part's tails above and below each edge, each from its own side
        // (1 − Q would lose a small tail).
        std::vector<double> smoothAbove(n + 1), smoothBelow(n + 1);
        for (std::size_t i = 0; i <= n; ++i) {
            const double edge = low_ + static_cast<double>(i) * width_;
            if (deviation > 0) {
                const double z = (edge - mean) / deviation;
                // Beyond 40 deviations Q is 0 or 1 to the last bit of a double.
                smoothAbove[i] = z > 40 ? 0.0 : z < -40 ? 1.0 : GaussianTail(z);
                smoothBelow[i] = z < -40 ? 0.0 : z > 40 ? 1.0 : GaussianTail(-z);
            } else {
                const double first = static_cast<double>(firstNode + static_cast<long long>(i));
                const double atOrAbove =
                    (node >= first ? 1 - fraction : 0.0) + (node + 1 >= first ? fraction : 0.0);
                smoothAbove[i] = atOrAbove;
                smoothBelow[i] = 1 - atOrAbove;
            }
        }
        above_.assign(n + 1, 0.0);
        below_.assign(n + 1, 0.0);
        double run = 0;
        for (std::size_t i = n; i-- > 0;) {
            run += cells[i];
            above_[i] = std::max(0.0, run - none * smoothAbove[i]);
        }
        run = 0;
        for (std::size_t i = 0; i < n; ++i) {
            run += cells[i];
            below_[i + 1] = std::max(0.0, run - none * smoothBelow[i + 1]);
        }
        const double floor = d.CellFloor;
        first_ = 0;
        while (first_ < n && cells[first_] < floor) ++first_;
        last_ = n;
        while (last_ > 0 && cells[last_ - 1] < floor) --last_;
        // last_ is one past the last resolved cell; none resolved: first_ = n, last_ = 0.
    }

    // R(x) = P(Z > x, J ≠ 0).
    BoundedValue Above(double x) const {
        const double position = (x - low_) / width_;
        if (position < 0) return {above_[0], true};
        const double edge = std::floor(position);
        if (!(edge < static_cast<double>(last_))) {
            const double last = last_ > 0 ? above_[last_ - 1] : 1.0;
            return {std::min(law_.ChernoffAbove(x), last), false};
        }
        const auto i = static_cast<std::size_t>(edge);
        return {InterpolateTail(above_[i], above_[i + 1], position - edge), true};
    }

    // P(Z < x, J ≠ 0).
    BoundedValue Below(double x) const {
        const double position = (x - low_) / width_;
        const auto n = static_cast<double>(above_.size() - 1);
        if (position >= n) return {below_.back(), true};
        const double edge = std::floor(position);
        if (!(edge >= static_cast<double>(first_)) || first_ >= above_.size() - 1) {
            const double first = first_ + 1 < below_.size() ? below_[first_ + 1] : 1.0;
            return {std::min(law_.ChernoffBelow(x), first), false};
        }
        const auto i = static_cast<std::size_t>(edge);
        return {InterpolateTail(below_[i], below_[i + 1], position - edge), true};
    }

    // The farthest x whose R(x) is resolved, above and below.
    double ResolvedAbove() const { return low_ + (static_cast<double>(last_) - 0.5) * width_; }
    double ResolvedBelow() const { return low_ + (static_cast<double>(first_) + 0.5) * width_; }

private:
    const ImpulseDistribution& law_;
    double low_ = 0;
    double width_ = 1;
    std::vector<double> above_;
    std::vector<double> below_;
    std::size_t first_ = 0;
    std::size_t last_ = 0;
};

// Natural logarithms of a sum's resolved part and its bounded part.
struct LogParts {
    double Resolved = -Infinity;
    double Bounded = -Infinity;

    void Add(double logWeight, const BoundedValue& value) {
        double& sum = value.Resolved ? Resolved : Bounded;
        sum = LogAdd(sum, logWeight + LogOf(value.Value));
    }
    void Add(const LogParts& other, double logWeight) {
        Resolved = LogAdd(Resolved, other.Resolved + logWeight);
        Bounded = LogAdd(Bounded, other.Bounded + logWeight);
    }
};

// E[R(m + w) | a_k] over the interference for one decided level and side, R the
// tail in the direction of the error, resolved up to x = reach.
//  - Worst case at or beyond the reach: every sequence's R is only bounded, by R(m).
//  - Otherwise w on a grid over [0, W], W = min(range, reach − m): what lies beyond
//    is bounded by R(m + W) times its probability. An open eye (m > 0) tilts the
//    chain by exp(−θw), θ the secant slope of −ln R over [m, m + W], so that the
//    split's spread acts on R·exp(θw), which varies slowly there; a closed one does
//    not, as R is flat beyond the threshold and the tilt would make that part steep.
template <class Tail>
LogParts ImpulsivePart(const Functional& f, double m, double reach, const Tail& tail, double logLevel,
                       int bins) {
    LogParts part;
    if (!(f.Range > 0) || m >= reach) {
        part.Add(0, tail(m));
        return part;
    }
    const double window = std::min(f.Range, reach - m);
    double theta = 0;
    if (m > 0) {
        const BoundedValue a = tail(m), b = tail(m + window);
        if (a.Resolved && b.Resolved && a.Value > 0 && b.Value > 0)
            theta = std::max(0.0, std::log(a.Value / b.Value) / window);
    }
    isi_detail::Plan plan = f.Pass;
    if (theta > 0)
        for (isi_detail::Move& move : plan.Moves) move.Probability *= std::exp(-theta * move.Cost);
    const double step = window / bins;
    // With the whole range in the window, room for pieces split past its end (at
    // most a bin a step), so that nothing is dropped but by rounding.
    const std::size_t lastBin = static_cast<std::size_t>(bins) + (window < f.Range ? 0 : plan.Steps() + 1);
    const isi_detail::SplitLaw grid = isi_detail::SplitGrid(plan, step, lastBin);
    const double base = grid.LogScale - logLevel;
    for (std::size_t b = 0; b < grid.Mass.size(); ++b) {
        if (!(grid.Mass[b] > 0)) continue;
        const double w = static_cast<double>(b) * step;
        part.Add(base + std::log(grid.Mass[b]) + theta * w, tail(m + w));
    }
    // Beyond the window: R no greater than at its end; the probability of getting
    // there, untilted, is at most the tilted one times exp(θ·range), and at most 1.
    if (grid.Dropped > 0) {
        const double logDropped = std::min(0.0, base + std::log(grid.Dropped) + theta * f.Range);
        const BoundedValue edge = tail(m + window);
        part.Add(logDropped, {edge.Value, false});
    }
    return part;
}

// ln of e^−Λ·Σ P(a_k)·Q(worst margin/σ_G) over the sides: an upper bound of the part
// without impulses when every worst margin is positive; +∞ otherwise (no bound).
double LogWorstCaseBound(const IsiCase& isi, double none, double mean, double deviation) {
    const IsiCase::Impl& impl = isi.Internals();
    double total = -Infinity;
    for (const IsiMargin& margin : impl.Summary.Margins) {
        const double worst = margin.Margin + (margin.Side < 0 ? mean : -mean);
        if (!(worst > 0) || !(deviation > 0)) return Infinity;
        total = LogAdd(total, std::log(impl.Code->LevelProbability(margin.Level)) +
                                  Log10GaussianTail(worst / deviation) * std::numbers::ln10);
    }
    return total + std::log(none);
}

}  // namespace

CombinedErrorProbability ErrorProbabilityWithImpulses(const IsiCase& isi, const ImpulseSource& source,
                                                      const SampledInterference& interference,
                                                      double noiseDeviation,
                                                      const CombinedErrorOptions& options) {
    CheckImpulseSource(source);
    if (options.GridBins < 16)
        throw std::invalid_argument("ErrorProbabilityWithImpulses: fewer than 16 bins of the interference");
    CombinedErrorProbability result;
    if (source.RatePerSecond == 0) {
        result.Isi = isi.ErrorProbability(noiseDeviation, options.Isi);
        result.Probability = result.Isi.Probability;
        result.Log10 = result.Log10Lower = result.Log10WithoutImpulses = result.Isi.Log10;
        result.Log10WithImpulses = -Infinity;
        result.SmoothDeviation = noiseDeviation;
        return result;
    }

    const ImpulseDistribution law(source, interference, noiseDeviation, options.Lattice);
    const ImpulseDistributionDiagnostics& d = law.Diagnostics();
    const bool lattice = !law.LatticeMasses().empty() && d.LatticeRate > 0;
    result.NoImpulse = lattice ? std::exp(-d.LatticeRate) : 1.0;
    result.SmoothMean = law.LatticeMasses().empty() ? law.Mean() : d.SmoothMean;
    result.SmoothDeviation = law.LatticeMasses().empty() ? 0.0 : d.SmoothDeviation;

    // The part with impulses on the lattice.
    LogParts impulsive;
    if (lattice) {
        const ImpulsiveTails tails(law);
        const IsiCase::Impl& impl = isi.Internals();
        for (const IsiMargin& margin : impl.Summary.Margins) {
            const int sign = margin.Side < 0 ? +1 : -1;
            const Functional& f = impl.For(margin.Level, sign);
            const double logLevel = std::log(impl.Code->LevelProbability(margin.Level));
            const double m = margin.Side < 0 ? margin.Level * impl.H0 + f.Minimum - margin.Threshold
                                             : margin.Threshold - margin.Level * impl.H0 + f.Minimum;
            LogParts part;
            if (margin.Side > 0) {
                part = ImpulsivePart(
                    f, m, tails.ResolvedAbove(), [&](double x) { return tails.Above(x); }, logLevel,
                    options.GridBins);
            } else {
                part = ImpulsivePart(
                    f, m, -tails.ResolvedBelow(), [&](double x) { return tails.Below(-x); }, logLevel,
                    options.GridBins);
            }
            impulsive.Add(part, logLevel);
        }
    }
    const double logImpulsive = LogAdd(impulsive.Resolved, impulsive.Bounded);
    result.Log10WithImpulses = logImpulsive * Log10E;
    result.WithImpulsesResolved =
        impulsive.Bounded == -Infinity || impulsive.Bounded - impulsive.Resolved <= std::log(NegligibleShare);

    // The part without: e^−Λ times the interference with the Gaussian alone, unless
    // its worst cases put it far below the other.
    const double logBound =
        LogWorstCaseBound(isi, result.NoImpulse, result.SmoothMean, result.SmoothDeviation);
    double logWithout;
    if (logImpulsive > -Infinity && logBound <= logImpulsive + std::log(SkipShare)) {
        result.WithoutImpulsesComputed = false;
        logWithout = logBound;
    } else {
        result.Isi = isi.ShiftedErrorProbability(result.SmoothMean, result.SmoothDeviation, options.Isi);
        logWithout = result.Isi.Log10 * std::numbers::ln10 + std::log(result.NoImpulse);
    }
    result.Log10WithoutImpulses = logWithout * Log10E;

    // A part left out is below 1e-12 of the other: it counts in the value, not in
    // the lower end.
    const double logResolved = LogAdd(impulsive.Resolved, logWithout);
    const double logLower = result.WithoutImpulsesComputed ? logResolved : impulsive.Resolved;
    const double logTotal = LogAdd(logResolved, impulsive.Bounded);
    result.Resolved =
        impulsive.Bounded == -Infinity || impulsive.Bounded - logLower <= std::log(NegligibleShare);
    result.Log10 = logTotal * Log10E;
    result.Log10Lower = logLower * Log10E;
    result.Probability = ProbabilityOfLog10(result.Log10);
    return result;
}

}  // namespace model
