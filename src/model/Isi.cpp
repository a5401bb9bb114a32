/*
 * Builds the ISI model over a line code's Markov chain. IsiCode checks the chain once, stores its
 * positive transitions per state, groups states with identical rows into classes, and derives the
 * level probabilities, thresholds and symbol autocovariances. IsiCase turns the samples into
 * per-position weights and, for each level and sign, runs a backward min-plus recursion over the
 * classes. The recursion's reduced costs feed a plan of merged moves, from which come the
 * extremes, the worst sequences and their probabilities, the mean, deviation, margins and eye
 * opening. Distribution bins each level's law on a fine grid, and BinIsiDensity folds the weighted
 * mixture into a density.
 */
#include "model/Isi.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/IsiDetail.h"

namespace model {

using isi_detail::Functional;
using isi_detail::Infinity;
using isi_detail::Move;
using isi_detail::Plan;

namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// Maps a level −1, 0, +1 to slot 0, 1, 2 of levelProbability_.
int LevelSlot(int level) { return level + 1; }

void Require(bool condition, const char* message) {
    if (!condition) throw std::invalid_argument(message);
}

}  // namespace

// --- the code ---------------------------------------------------------------------

IsiCode::IsiCode(const SymbolChain& chain) {
    const std::size_t n = chain.States;
    Require(
        n >= 1 && chain.Transition.size() == n * n && chain.Level.size() == n && chain.Stationary.size() == n,
        "IsiCode: the chain's sizes do not match its number of states");
    // Each stationary entry may stray 1e-12 outside [0, 1] for rounding, and rows and the law may
    // miss 1 by 1e-9; lawSum uses the unclamped values.
    double lawSum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Require(chain.Level[i] >= -1 && chain.Level[i] <= 1, "IsiCode: a level is not -1, 0 or +1");
        Require(chain.Stationary[i] >= -1e-12 && chain.Stationary[i] <= 1 + 1e-12,
                "IsiCode: a stationary probability lies outside [0, 1]");
        lawSum += chain.Stationary[i];
        double rowSum = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double p = chain.P(i, j);
            Require(p >= 0 && p <= 1, "IsiCode: a transition probability lies outside [0, 1]");
            rowSum += p;
        }
        Require(std::fabs(rowSum - 1) <= 1e-9, "IsiCode: a row of the transition matrix does not sum to 1");
    }
    Require(std::fabs(lawSum - 1) <= 1e-9, "IsiCode: the stationary law does not sum to 1");

    level_ = chain.Level;
    stationary_.resize(n);
    // Clamps the tolerated tiny negatives to 0, so no state carries negative weight into the
    // recursions.
    for (std::size_t i = 0; i < n; ++i) stationary_[i] = std::max(0.0, chain.Stationary[i]);
    // An offset table: state i's transitions are transitions_[transitionBegin_[i],
    // transitionBegin_[i+1]), in ascending target order. Zero-probability transitions are dropped,
    // so the recursions never walk them.
    transitionBegin_.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        transitionBegin_[i] = transitions_.size();
        for (std::size_t j = 0; j < n; ++j)
            if (chain.P(i, j) > 0)
                transitions_.push_back({static_cast<int>(i), static_cast<int>(j), chain.P(i, j)});
    }
    transitionBegin_[n] = transitions_.size();

    // States with equal rows have the same future whatever they emitted.
    class_.assign(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        if (class_[i] >= 0) continue;
        class_[i] = classes_;
        for (std::size_t j = i + 1; j < n; ++j)
            if (class_[j] < 0 &&
                std::equal(chain.Transition.begin() + static_cast<std::ptrdiff_t>(i * n),
                           chain.Transition.begin() + static_cast<std::ptrdiff_t>((i + 1) * n),
                           chain.Transition.begin() + static_cast<std::ptrdiff_t>(j * n)))
                class_[j] = classes_;
        ++classes_;
    }

    // levels_ comes out ascending because the loop runs from −1 to +1, and it keeps only the
    // levels with positive stationary mass.
    for (std::size_t i = 0; i < n; ++i) levelProbability_[LevelSlot(level_[i])] += stationary_[i];
    for (int level = -1; level <= 1; ++level)
        if (levelProbability_[LevelSlot(level)] > 0) levels_.push_back(level);
    Require(levels_.size() >= 2, "IsiCode: the code sends fewer than two levels");

    const LevelProbabilities law = SymbolLevelProbabilities(chain);
    // E[a] = P(+1) − P(−1), since a takes only −1, 0 and +1.
    mean_ = law.Plus - law.Minus;
    // Lags up to 2·MaxIsiSpan cover every difference of two window positions, which is at most 2S.
    // covarianceReach_ ends as the largest lag above 1e-18·C(0).
    const std::vector<double> correlation = SymbolCorrelations(chain, 2 * MaxIsiSpan);
    covariance_.resize(correlation.size());
    for (std::size_t k = 0; k < correlation.size(); ++k) {
        covariance_[k] = correlation[k] - mean_ * mean_;
        if (std::fabs(covariance_[k]) > 1e-18 * covariance_[0]) covarianceReach_ = static_cast<int>(k);
    }
}

double IsiCode::LevelProbability(int level) const {
    if (level < -1 || level > 1) return 0;
    return levelProbability_[LevelSlot(level)];
}

double IsiCode::LowerThreshold(int level) const {
    const auto it = std::find(levels_.begin(), levels_.end(), level);
    // A level not sent, or the lowest, has no lower threshold. For example, levels {−1, 0, +1} and
    // level 0 give (−1 + 0)/2 = −0.5 in units of h0; polar NRZ's level +1 gives 0.
    if (it == levels_.end() || it == levels_.begin()) return -Infinity;
    return (*(it - 1) + level) / 2.0;
}

double IsiCode::UpperThreshold(int level) const {
    const auto it = std::find(levels_.begin(), levels_.end(), level);
    // Mirrors LowerThreshold upward: ternary level 0 gives +0.5, and the highest level gives +∞.
    if (it == levels_.end() || it + 1 == levels_.end()) return Infinity;
    return (*(it + 1) + level) / 2.0;
}

// --- the functionals --------------------------------------------------------------

namespace isi_detail {

Functional MakeFunctional(const IsiCode& code, const std::vector<double>& gamma, int level, int sign) {
    const int positions = static_cast<int>(gamma.size());
    // centre is the decided symbol's position; γ is 0 there, so only the level restriction acts.
    const int centre = (positions - 1) / 2;
    const int classes = code.Classes();
    const std::size_t states = code.States();
    std::vector<std::size_t> representative(Index(classes));
    // Running s downward leaves each class's lowest state as its representative; that state's
    // transitions stand for the whole class, since the class shares its row.
    for (std::size_t s = states; s-- > 0;) representative[Index(code.StateClass(s))] = s;
    const auto allowed = [&](int position, std::size_t state) {
        return position != centre || code.Level(state) == level;
    };
    // The value of entering `state` at `position`: its symbol's weight and the least
    // the rest of the window can add after it.
    std::vector<double> potential(Index(positions * classes), Infinity);
    const auto pot = [&](int position, int cls) -> double& {
        return potential[Index(position * classes + cls)];
    };
    const auto value = [&](int position, std::size_t state) {
        if (!allowed(position, state)) return Infinity;
        const double rest = pot(position, code.StateClass(state));
        if (rest == Infinity) return Infinity;
        return gamma[Index(position)] * (code.Level(state) * sign) + rest;
    };
    // Nothing follows the last position, so pot is 0 there. pot(i−1, k) is the best value over the
    // moves out of class k into position i. Infinity spreads back from states barred at the
    // centre.
    for (int k = 0; k < classes; ++k) pot(positions - 1, k) = 0;
    for (int i = positions - 1; i >= 1; --i)
        for (int k = 0; k < classes; ++k) {
            double best = Infinity;
            for (const IsiCode::Transition& t : code.TransitionsFrom(representative[Index(k)]))
                best = std::min(best, value(i, Index(t.To)));
            pot(i - 1, k) = best;
        }

    Functional f;
    f.Level = level;
    f.Sign = sign;
    f.Minimum = Infinity;
    // The first symbol follows the stationary law, so only states of positive stationary
    // probability open a path.
    for (std::size_t s = 0; s < states; ++s)
        if (code.Stationary(s) > 0) f.Minimum = std::min(f.Minimum, value(0, s));
    if (f.Minimum == Infinity) throw std::logic_error("IsiCase: no sequence sends the decided level");

    // Reserves for one entry per state at position 0 and at most one per transition at each
    // position.
    const std::size_t most = states + Index(positions) * code.Transitions().size();
    f.Entries.reserve(most);
    f.EntryBegin.reserve(Index(positions) + 1);
    f.EntryBegin.push_back(0);
    // Position-0 entries leave a notional class 0 with the stationary probability and cost value −
    // Minimum. Later entries leave class k with cost v − pot(i−1, k). Every cost is ≥ 0 and is
    // exactly 0 on a minimising move.
    for (std::size_t s = 0; s < states; ++s) {
        const double v = value(0, s);
        if (code.Stationary(s) > 0 && v != Infinity)
            f.Entries.push_back({0, static_cast<int>(s), code.Stationary(s), v - f.Minimum});
    }
    f.EntryBegin.push_back(f.Entries.size());
    for (int i = 1; i < positions; ++i) {
        for (int k = 0; k < classes; ++k) {
            const double from = pot(i - 1, k);
            // A class with no finite way onward adds no moves.
            if (from == Infinity) continue;
            for (const IsiCode::Transition& t : code.TransitionsFrom(representative[Index(k)])) {
                const double v = value(i, Index(t.To));
                if (v != Infinity) f.Entries.push_back({k, t.To, t.Probability, v - from});
            }
        }
        f.EntryBegin.push_back(f.Entries.size());
    }

    double weightSum = 0;
    for (const double g : gamma) weightSum += std::fabs(g);
    // Allows for rounding of size about ε·Σ|γ| per position, so totals that near 0 count as
    // reaching the extreme.
    f.TieTolerance = 8.0 * positions * DBL_EPSILON * weightSum;

    // The pass: moves of equal ends and cost merged; with a single class, a step that
    // moves every path by 0 is left out.
    Plan& plan = f.Pass;
    plan.Classes = classes;
    plan.Moves.reserve(f.Entries.size());
    plan.Begin.reserve(Index(positions) + 1);
    plan.Begin.push_back(0);
    // Entries become moves between classes. Entries with the same from class, target class and
    // exact cost merge by adding probabilities, so a step's size follows the number of classes,
    // not of states.
    for (int i = 0; i < positions; ++i) {
        const std::size_t first = plan.Moves.size();
        // A step's entries come class after class, so a move to merge with can only
        // lie among those of the entry's own class: the search stays a few moves long
        // on HDB3's twenty-one classes.
        std::size_t classFirst = first;
        for (std::size_t e = f.EntryBegin[Index(i)]; e < f.EntryBegin[Index(i) + 1]; ++e) {
            const Functional::Entry& entry = f.Entries[e];
            const int to = code.StateClass(Index(entry.State));
            if (e > f.EntryBegin[Index(i)] && f.Entries[e - 1].From != entry.From)
                classFirst = plan.Moves.size();
            auto same = std::find_if(
                plan.Moves.begin() + static_cast<std::ptrdiff_t>(classFirst), plan.Moves.end(),
                [&](const Move& m) { return m.From == entry.From && m.To == to && m.Cost == entry.Cost; });
            if (same != plan.Moves.end())
                same->Probability += entry.Probability;
            else
                plan.Moves.push_back({entry.From, to, entry.Probability, entry.Cost});
        }
        // With one class, a single cost-0 move of probability 1 moves every path by nothing, so
        // the step is dropped and Begin gets no offset for it.
        const bool identity = classes == 1 && plan.Moves.size() == first + 1 && plan.Moves[first].Cost == 0 &&
                              std::fabs(plan.Moves[first].Probability - 1) <= 4 * DBL_EPSILON;
        if (identity)
            plan.Moves.resize(first);
        else
            plan.Begin.push_back(plan.Moves.size());
    }
    return f;
}

// Walks the steps from the notional class 0, each time taking the first entry that leaves the
// current class at cost exactly 0. Entries run in class order, then target-state order, so ties go
// to the lowest-numbered state.
std::vector<int> WorstStates(const IsiCode& code, const Functional& f) {
    std::vector<int> states;
    int cls = 0;
    for (std::size_t i = 0; i + 1 < f.EntryBegin.size(); ++i) {
        int chosen = -1;
        for (std::size_t e = f.EntryBegin[i]; e < f.EntryBegin[i + 1] && chosen < 0; ++e)
            if (f.Entries[e].From == cls && f.Entries[e].Cost == 0) chosen = f.Entries[e].State;
        if (chosen < 0) throw std::logic_error("IsiCase: the worst sequence breaks off");
        states.push_back(chosen);
        cls = code.StateClass(Index(chosen));
    }
    return states;
}

}  // namespace isi_detail

// --- one pulse --------------------------------------------------------------------

namespace {

IsiExtreme MakeExtreme(const IsiCode& code, const IsiCase::Impl& impl, const Functional& f) {
    IsiExtreme extreme;
    const std::vector<int> states = isi_detail::WorstStates(code, f);
    extreme.Symbols.reserve(states.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
        const int symbol = code.Level(Index(states[i]));
        extreme.Symbols.push_back(symbol);
        extreme.Isi += impl.Gamma[i] * symbol;
    }
    extreme.Log10Probability = impl.LogWorst[IsiCase::Impl::Slot(f.Level, f.Sign)] / std::log(10.0);
    return extreme;
}

}  // namespace

IsiCase::IsiCase(const IsiCode& code, std::span<const double> samples) : impl_(std::make_unique<Impl>()) {
    Require(samples.size() % 2 == 1, "IsiCase: the samples must be x_-S ... x_S, an odd count");
    // For example, 7 samples give S = 3 and h0 = samples[3].
    const int span = static_cast<int>(samples.size() / 2);
    Require(span >= 1 && span <= MaxIsiSpan, "IsiCase: the span S must lie in 1 ... 100");
    for (const double x : samples) Require(std::isfinite(x), "IsiCase: a sample is not a finite number");
    const double h0 = samples[Index(span)];
    Require(h0 > 0, "IsiCase: the pulse's own sample h0 must be positive");

    Impl& impl = *impl_;
    impl.Code = &code;
    impl.Span = span;
    impl.H0 = h0;
    // Position i of the window holds a_{k−S+i}, which x_{S−i} weighs.
    impl.Gamma.resize(samples.size());
    // The weights reverse the samples. For S = 1, Gamma = {x_1, 0, x_−1} = {samples[2], 0,
    // samples[0]}; the zero at the centre keeps h0 out of I.
    for (int i = 0; i <= 2 * span; ++i) impl.Gamma[Index(i)] = i == span ? 0.0 : samples[Index(2 * span - i)];

    // Six slots, one per level and sign; the slots of levels not sent keep −∞ and a default
    // Functional.
    impl.Functionals.resize(6);
    impl.LogWorst.assign(6, -Infinity);
    for (const int level : code.Levels())
        for (const int sign : {+1, -1}) {
            Functional f = isi_detail::MakeFunctional(code, impl.Gamma, level, sign);
            const double tolerance = f.TieTolerance;
            // Paths whose summed cost lies within the tie tolerance get weight 1, all others 0.
            // Subtracting ln P(level) makes the result conditional on a_k = level.
            impl.LogWorst[Impl::Slot(level, sign)] =
                isi_detail::LogPathSum(f.Pass,
                                       [tolerance](double cost) { return cost <= tolerance ? 1.0 : 0.0; }) -
                std::log(code.LevelProbability(level));
            impl.Functionals[Impl::Slot(level, sign)] = std::move(f);
        }

    IsiSummary& summary = impl.Summary;
    summary.Span = span;
    summary.H0 = h0;
    double weightSum = 0;
    for (const double g : impl.Gamma) weightSum += g;
    // E[I] = E[a]·Σγ, since the centre weight is 0.
    summary.Mean = code.SymbolMean() * weightSum;
    // Var I = Σ_i Σ_j γ_i·γ_j·C(|i−j|), with only lags up to CovarianceReach. For independent
    // symbols (reach 0) only γ_i²·C(0) remains.
    double variance = 0;
    const int reach = code.CovarianceReach();
    for (int i = 0; i <= 2 * span; ++i) {
        if (impl.Gamma[Index(i)] == 0) continue;
        double inner = 0;
        for (int j = std::max(0, i - reach); j <= std::min(2 * span, i + reach); ++j)
            inner += impl.Gamma[Index(j)] * code.SymbolCovariance(std::abs(i - j));
        variance += impl.Gamma[Index(i)] * inner;
    }
    summary.Deviation = std::sqrt(std::max(0.0, variance));

    summary.EyeOpening = Infinity;
    for (const int level : code.Levels()) {
        Functional& low = impl.Functionals[Impl::Slot(level, +1)];
        Functional& high = impl.Functionals[Impl::Slot(level, -1)];
        low.Range = high.Range = std::max(0.0, -high.Minimum - low.Minimum);
        IsiLevel entry;
        entry.Level = level;
        entry.Probability = code.LevelProbability(level);
        entry.Min = MakeExtreme(code, impl, low);
        entry.Max = MakeExtreme(code, impl, high);
        summary.PeakDistortion =
            std::max({summary.PeakDistortion, std::fabs(entry.Min.Isi), std::fabs(entry.Max.Isi)});
        // For example, AMI level 0 with min I = −0.1·h0 has threshold −h0/2 and margin 0 − 0.1·h0
        // + 0.5·h0 = 0.4·h0.
        const double lower = code.LowerThreshold(level);
        if (lower != -Infinity) {
            const double threshold = lower * h0;
            const double margin = level * h0 + entry.Min.Isi - threshold;
            summary.Margins.push_back({level, -1, threshold, margin});
            summary.EyeOpening = std::min(summary.EyeOpening, margin);
        }
        const double upper = code.UpperThreshold(level);
        if (upper != Infinity) {
            const double threshold = upper * h0;
            const double margin = threshold - level * h0 - entry.Max.Isi;
            summary.Margins.push_back({level, +1, threshold, margin});
            summary.EyeOpening = std::min(summary.EyeOpening, margin);
        }
        summary.Levels.push_back(std::move(entry));
    }
}

// These are defaulted here, where Impl is complete, since std::unique_ptr<Impl> needs the complete
// type to destroy it.
IsiCase::~IsiCase() = default;
IsiCase::IsiCase(IsiCase&&) noexcept = default;
IsiCase& IsiCase::operator=(IsiCase&&) noexcept = default;

const IsiSummary& IsiCase::Summary() const { return impl_->Summary; }

// --- the density ------------------------------------------------------------------

IsiDistribution IsiCase::Distribution(int halfBins) const {
    Require(halfBins >= 16 && halfBins <= 1000000,
            "IsiCase::Distribution: halfBins must lie in 16 ... 1000000");
    const Impl& impl = *impl_;
    const IsiCode& code = *impl.Code;
    IsiDistribution distribution;
    const double peak = impl.Summary.PeakDistortion;
    // For example, D = 0.2 V at 2049 half bins gives Step ≈ 9.76e-5 V.
    distribution.Step = peak > 0 ? peak / halfBins : 0.0;
    for (const int level : code.Levels()) {
        const Functional& f = impl.For(level, +1);
        IsiConditionalGrid grid;
        grid.Level = level;
        grid.Probability = code.LevelProbability(level);
        // Each level's grid starts at its own min I, the sign +1 functional's Minimum.
        grid.Origin = f.Minimum;
        if (f.Range == 0 || peak == 0) {
            grid.Mass = {1.0};
        } else if (code.Classes() == 1 && !distribution.Levels.empty()) {
            // Independent symbols: the decided one says nothing of the others.
            grid.Origin = distribution.Levels.front().Origin;
            grid.Mass = distribution.Levels.front().Mass;
        } else {
            // Every path ends within Range of the origin, its pieces at most a bin a step beyond.
            const auto lastBin =
                static_cast<std::size_t>(std::ceil(f.Range / distribution.Step)) + f.Pass.Steps() + 2;
            grid.Mass = isi_detail::SplitGrid(f.Pass, distribution.Step, lastBin).Mass;
            // Normalising makes the grid the conditional law; trailing empty bins are trimmed, but
            // one always stays.
            double total = 0;
            for (const double m : grid.Mass) total += m;
            for (double& m : grid.Mass) m /= total;
            while (grid.Mass.size() > 1 && grid.Mass.back() == 0) grid.Mass.pop_back();
        }
        distribution.Levels.push_back(std::move(grid));
    }
    return distribution;
}

IsiDensity BinIsiDensity(const IsiDistribution& distribution, int points, double halfRange) {
    Require(points >= 3 && points % 2 == 1, "BinIsiDensity: the number of points must be odd and at least 3");
    Require(halfRange > 0 && std::isfinite(halfRange), "BinIsiDensity: the half range must be positive");
    IsiDensity density;
    density.HalfRange = halfRange;
    // For example, M = 5 and X = 1 give BinWidth 0.5 and abscissas −1 … 1 with a left edge of
    // −1.25. A mass at I = 0.1 then lies 2.7 widths in and falls in bin 2, centred on 0.
    density.BinWidth = 2 * halfRange / (points - 1);
    density.Abscissa.resize(Index(points));
    density.Density.assign(Index(points), 0.0);
    for (int j = 0; j < points; ++j) density.Abscissa[Index(j)] = -halfRange + j * density.BinWidth;
    // Grid point b lies at (start + b·ratio) bin widths from the left edge of the bins.
    const double left = -halfRange - density.BinWidth / 2;
    const double ratio = distribution.Step / density.BinWidth;
    for (const IsiConditionalGrid& grid : distribution.Levels) {
        const double start = (grid.Origin - left) / density.BinWidth;
        // Some twenty grid points fall in a row into one bin: summed here, not in memory.
        std::size_t held = SIZE_MAX;
        double sum = 0;
        for (std::size_t b = 0; b < grid.Mass.size(); ++b) {
            if (grid.Mass[b] == 0) continue;
            // Each mass is weighted by P(a_k), so all levels together form the mixture.
            const double mass = grid.Probability * grid.Mass[b];
            const double bin = start + static_cast<double>(b) * ratio;
            if (!(bin >= 0 && bin < points)) {  // truncation below is the floor, and no call
                density.MassOutside += mass;
                continue;
            }
            const auto index = static_cast<std::size_t>(bin);
            if (index != held) {
                if (held != SIZE_MAX) density.Density[held] += sum;
                held = index;
                sum = 0;
            }
            sum += mass;
        }
        // Flushes the last run of the level.
        if (held != SIZE_MAX) density.Density[held] += sum;
    }
    // Turns bin masses into density values in 1/V.
    for (double& w : density.Density) w /= density.BinWidth;
    return density;
}

double IsiDensityHalfRange(double requested, const IsiSummary& summary) {
    Require(requested >= 0 && std::isfinite(requested),
            "IsiDensityHalfRange: the half range must be 0 or positive");
    // A zero request falls back to D, then to h0/10 when there is no ISI, so the range is never 0.
    if (requested > 0) return requested;
    if (summary.PeakDistortion > 0) return summary.PeakDistortion;
    return summary.H0 / 10;
}

}  // namespace model
