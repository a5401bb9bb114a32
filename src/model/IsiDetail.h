#pragma once
// The inside of the ISI computations, shared by Isi.cpp, IsiPasses.cpp and
// IsiErrorProbability.cpp; nothing outside src/model includes it.
//
// Every computation is a pass over the 2S + 1 symbol positions of the window
// a_{k−S} … a_{k+S}, from the stationary law forward, with the decided symbol's
// level imposed at position S. A pass follows a linear functional J = g·I (g = ±1)
// reduced to non-negative steps: with the potentials pot_i(state) = the least
// J that the rest of the window can add from that state (a backward min-plus
// recursion), a step's cost c = γ_i·L·g + pot_i(to) − pot_{i−1}(from) is ≥ 0 and
// the costs along a sequence add up to w = J − min J. So w never decreases along a
// pass, the worst sequences are the paths of cost 0, a tilt exp(−λ·w) never
// overflows, and a grid over w never needs to reach below 0 or beyond max J − min J.
//
// The passes run over classes of states with equal rows (their futures are alike);
// the symbol a state emits moves onto the transitions into it. Polar NRZ is then one
// class, AMI two (the polarity of the last mark).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "model/Isi.h"

namespace model::isi_detail {

inline constexpr double Infinity = std::numeric_limits<double>::infinity();

// One transition of a pass: from a class before the step to a class after it.
struct Move {
    int From = 0;
    int To = 0;
    double Probability = 0;
    double Cost = 0;  // V, ≥ 0
};

// The steps of a pass: step 0 enters position 0 from a single start class (the
// stationary law), steps 1 … 2S enter positions 1 … 2S. Moves of equal ends and
// cost are merged; moves that cannot lie on a sequence the code allows are left out.
struct Plan {
    int Classes = 0;                 // after step 0
    std::vector<std::size_t> Begin;  // Moves of step i: [Begin[i], Begin[i + 1])
    std::vector<Move> Moves;
    std::size_t Steps() const { return Begin.size() - 1; }
};

// J = Sign·I given a_k = Level.
struct Functional {
    int Level = 0;
    int Sign = 0;
    double Minimum = 0;  // min J, V, as the backward recursion sums it
    double Range = 0;    // max J − min J, V (equal for both signs)
    Plan Pass;
    // The moves before merging, with the state each enters, for the sequences.
    struct Entry {
        int From = 0;   // class
        int State = 0;  // the state entered
        double Probability = 0;
        double Cost = 0;
    };
    std::vector<std::size_t> EntryBegin;
    std::vector<Entry> Entries;
    double TieTolerance = 0;  // costs up to this count as 0, V
};

// The functional for one level and sign over the coefficients γ_i (position i of the
// window weighs a_{k−S+i} by γ_i; γ_S = 0).
Functional MakeFunctional(const IsiCode& code, const std::vector<double>& gamma, int level, int sign);

// The states of a path of cost 0 (the first in the chain's numbering at each step).
std::vector<int> WorstStates(const IsiCode& code, const Functional& f);

// The passes multiply by weights ≤ 1 only, so their sums can only shrink: they are
// rescaled when the largest falls below this, which long windows of small
// probabilities reach and a hundred symbols at p = ½ do not.
inline constexpr double RescaleBelow = 1e-150;

// ln of Σ over the paths of Π P·weight(cost), with the start's stationary law: a
// joint probability with a_k = Level (divide by P(Level) for the conditional one).
// weight(cost) must be in [0, 1]. Rescaled as it goes, so it never underflows; −∞
// when no path has a positive weight.
template <class Weight>
double LogPathSum(const Plan& plan, Weight weight) {
    std::vector<double> current(1, 1.0);
    std::vector<double> next(static_cast<std::size_t>(plan.Classes));
    double logScale = 0;
    for (std::size_t i = 0; i < plan.Steps(); ++i) {
        std::fill(next.begin(), next.end(), 0.0);
        for (std::size_t t = plan.Begin[i]; t < plan.Begin[i + 1]; ++t) {
            const Move& move = plan.Moves[t];
            const double a = move.Probability * weight(move.Cost);
            if (a > 0)
                next[static_cast<std::size_t>(move.To)] += a * current[static_cast<std::size_t>(move.From)];
        }
        const double top = *std::max_element(next.begin(), next.end());
        if (!(top > 0)) return -Infinity;
        if (top < RescaleBelow) {
            for (double& v : next) v /= top;
            logScale += std::log(top);
        }
        current.swap(next);
        next.resize(static_cast<std::size_t>(plan.Classes));
    }
    double total = 0;
    for (const double v : current) total += v;
    return std::log(total) + logScale;
}

// ln E[exp(−λ·w); a_k = Level], with the tilted mean and variance of w.
struct TiltedMoments {
    double LogSum = 0;
    double Mean = 0;
    double Variance = 0;
};
TiltedMoments Tilt(const Plan& plan, double lambda);

// ln E[exp(−λ·w); a_k = Level] alone.
double LogTiltedSum(const Plan& plan, double lambda);

// E[exp(−(λ + i·n·h)·w)] / E[exp(−λ·w)] for n = 0 … nodes − 1, as (re, im) pairs.
std::vector<double> TransformRatios(const Plan& plan, double lambda, double h, int nodes);

// The joint law of w and a_k = Level on the grid j·step, j = 0 … lastBin, each
// step's cost split between the two nearest grid points in proportion (so every
// path's mass keeps its mean; a piece of it lies at most MaxDisplacement from the
// path's w). What would pass lastBin is dropped and counted. Scale: every mass and
// Dropped are e^LogScale times what they stand for.
struct SplitLaw {
    std::vector<double> Mass;
    double Dropped = 0;
    double LogScale = 0;
    double MaxDisplacement = 0;
};
SplitLaw SplitGrid(const Plan& plan, double step, std::size_t lastBin);

// φ(a)/Q(a), the hazard of the standard normal law (its reversed Mills ratio).
double NormalHazard(double a);

// ln Q(a), for every a.
double LogGaussianTail(double a);

}  // namespace model::isi_detail

namespace model {

struct IsiCase::Impl {
    const IsiCode* Code = nullptr;
    int Span = 0;
    double H0 = 0;
    std::vector<double> Gamma;                        // position i weighs a_{k−S+i}; Gamma[S] = 0
    std::vector<isi_detail::Functional> Functionals;  // at Slot(level, sign)
    std::vector<double> LogWorst;                     // ln P(worst sequences | a_k), at Slot(level, sign)
    IsiSummary Summary;

    static std::size_t Slot(int level, int sign) {
        return static_cast<std::size_t>((level + 1) * 2 + (sign < 0));
    }
    const isi_detail::Functional& For(int level, int sign) const { return Functionals[Slot(level, sign)]; }
};

}  // namespace model
