#pragma once
// Intersymbol interference (ISI) at the decision device, for any line code given as
// a Markov chain of symbols (model/LineCode.h).
//
// At the decision instant of symbol k the sample is a_k·h0 + I + noise, with
//
//   I = Σ_{0<|n|≤S} a_{k−n}·x_n,
//
// x_n = x(t_s + nT) the pulse at the decision device n symbol intervals after the
// decision instant (n > 0: the tails of earlier symbols, n < 0: the fronts of later
// ones), x_0 = h0 the pulse's own sample. The symbols are those of the stationary
// chain, so everything here honours the code's memory: an AMI mark fixes the
// polarity of the marks around it, and the law of I given the decided symbol is not
// the law the symbols would give if they were independent.
//
// The decision thresholds lie midway between the adjacent levels the code sends:
// ±h0/2 for the ternary codes (AMI, HDB3), 0 for polar NRZ (levels ±h0).
//
// Work in two steps: an IsiCode once per chain (it holds what the chain alone
// decides), then an IsiCase per set of samples (a roll-off of a sweep). An IsiCase
// answers the extremes, the deviation, the eye and the error probabilities without
// building any density; IsiCase::Distribution builds the fine-grid law only when a
// density is to be shown.
//
// Units: volts throughout (the samples, I, the noise deviation); probabilities as
// such and as decimal logarithms, which carry them where they underflow a double.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "model/LineCode.h"

namespace model {

// The most neighbours on each side of the decided symbol.
inline constexpr int MaxIsiSpan = 100;

// Bins of the fine grid between 0 and the peak distortion D (so 2·this across ±D).
inline constexpr int DefaultIsiHalfBins = 2049;

// A line code prepared for the ISI computations; made once, shared by every IsiCase
// of a sweep (it must outlive them). Copyable.
class IsiCode {
public:
    struct Transition {
        int From = 0;
        int To = 0;
        double Probability = 0;
    };

    // Throws std::invalid_argument for a chain that is not one: sizes that do not
    // match, a level other than −1, 0, +1, a probability outside [0, 1], a row or the
    // stationary law not summing to 1 (to 1e-9), fewer than two levels in use.
    explicit IsiCode(const SymbolChain& chain);

    std::size_t States() const { return level_.size(); }
    int Level(std::size_t state) const { return level_[state]; }
    double Stationary(std::size_t state) const { return stationary_[state]; }
    // The transitions of positive probability, by source state.
    const std::vector<Transition>& Transitions() const { return transitions_; }
    std::span<const Transition> TransitionsFrom(std::size_t state) const {
        return std::span<const Transition>(transitions_)
            .subspan(transitionBegin_[state], transitionBegin_[state + 1] - transitionBegin_[state]);
    }
    // States whose rows are equal share their future: each state's class, and the
    // number of classes (1 when the symbols are independent, as in polar NRZ).
    int StateClass(std::size_t state) const { return class_[state]; }
    int Classes() const { return classes_; }

    // The levels the code sends, ascending: {−1, +1} or {−1, 0, +1}.
    const std::vector<int>& Levels() const { return levels_; }
    // P(a = level) under the stationary law; 0 for a level the code does not send.
    double LevelProbability(int level) const;
    // The thresholds around a level, in units of h0: midway to the next level below
    // and above; −∞ below the lowest level, +∞ above the highest.
    double LowerThreshold(int level) const;
    double UpperThreshold(int level) const;
    // E[a] and the autocovariance C_a(k) = E[a_j·a_{j+k}] − E[a]², 0 ≤ k ≤ 2·MaxIsiSpan.
    double SymbolMean() const { return mean_; }
    double SymbolCovariance(int lag) const { return covariance_[static_cast<std::size_t>(lag)]; }
    // The largest lag whose covariance exceeds 1e-18 of C_a(0) (0 for independent
    // symbols): beyond it the symbols' covariance adds nothing a double can hold.
    int CovarianceReach() const { return covarianceReach_; }

private:
    std::vector<int> level_;
    std::vector<double> stationary_;
    std::vector<Transition> transitions_;
    std::vector<std::size_t> transitionBegin_;  // per state, into transitions_; States() + 1 entries
    std::vector<int> class_;
    int classes_ = 0;
    std::vector<int> levels_;
    double levelProbability_[3] = {0, 0, 0};
    double mean_ = 0;
    std::vector<double> covariance_;
    int covarianceReach_ = 0;
};

// An extreme of I given the decided symbol, and a sequence that reaches it.
struct IsiExtreme {
    double Isi = 0;  // V: Σ a_{k−n}·x_n of Symbols, summed from the earliest symbol on
    // a_{k−S} … a_{k+S} in time order (Symbols[S] = a_k): a sequence the code sends;
    // of several that reach the extreme, the one whose earliest differing state comes
    // first in the chain's numbering.
    std::vector<int> Symbols;
    // log10 P(I = Isi | a_k): every sequence reaching the extreme, sums within
    // 8·(2S+1)·ε·Σ|x_n| of it counted as equal.
    double Log10Probability = 0;
};

struct IsiLevel {
    int Level = 0;           // a_k: −1, 0 or +1
    double Probability = 0;  // P(a_k = Level)
    IsiExtreme Min;          // the least I the code allows with a_k = Level
    IsiExtreme Max;          // the greatest
};

// One way a decided symbol can be misread: its worst-case sample against one threshold.
struct IsiMargin {
    int Level = 0;
    int Side = 0;          // −1: falling below the lower threshold; +1: rising above the upper
    double Threshold = 0;  // V
    double Margin = 0;  // V: Level·h0 + Min.Isi − Threshold (side −1) or Threshold − Level·h0 − Max.Isi
};

struct IsiSummary {
    int Span = 0;                    // S
    double H0 = 0;                   // V
    double Mean = 0;                 // E[I] = E[a]·Σx_n, V (0 for AMI and HDB3)
    double Deviation = 0;            // σ_ISI about the mean: √(Σ_n Σ_m x_n·x_m·C_a(n − m)), V
    double PeakDistortion = 0;       // D = max |I| over the sequences the code allows, V
    std::vector<IsiLevel> Levels;    // ascending level
    std::vector<IsiMargin> Margins;  // by level, the lower side first
    // The least margin (positive: the eye is open): for the ternary codes
    // min(h0/2 + min(I | +1), h0/2 − max(I | 0), …) over every level and side, for
    // polar NRZ min(h0 + min(I | +1), h0 − max(I | −1)).
    double EyeOpening = 0;
};

// How a part of an error probability was found.
enum class IsiErrorMethod {
    Exact,    // a closed form: no noise and an open eye (0), a margin exactly 0, or no ISI at all
    Contour,  // the saddle-point contour integral over the ISI's exact transform
    Grid,     // the ISI on a grid of rounded steps, with a bracket
};

// P(error | a_k = Level, on Side): the decided symbol's probability of being misread
// across one threshold.
struct IsiErrorPart {
    int Level = 0;
    int Side = 0;
    double Log10 = 0;       // log10 of the conditional probability; −∞ for exactly 0
    double Log10Lower = 0;  // a bracket that holds the true value (see IsiCase::ErrorProbability)
    double Log10Upper = 0;
    // log10 of P(worst sequences | a_k)·Q(margin/σn) (with σn = 0: of P(worst
    // sequences) where the margin is ≤ 0, else −∞): the leading Laplace term, a lower
    // bound of Log10 that it approaches as σn → 0.
    double Log10WorstCase = 0;
    IsiErrorMethod Method = IsiErrorMethod::Exact;
};

struct IsiErrorProbability {
    double Probability = 0;  // P_e = Σ_levels P(a_k)·P(error | a_k) where a normal double, else 0
    double Log10 = 0;        // log10 P_e; −∞ for exactly 0
    double Log10Lower = 0;   // the bracket, summed from the parts' brackets
    double Log10Upper = 0;
    std::vector<IsiErrorPart> Parts;  // as IsiSummary::Margins
};

struct IsiErrorOptions {
    // The contour's target: quadrature error (aliasing and truncation, both bounded
    // rigorously) below this fraction of the result. 1e-14 ≤ value ≤ 1e-2.
    double RelativeTolerance = 1e-9;
    // The most quadrature nodes before a part goes to the grid (≥ 16).
    int MaxNodes = 2048;
    // Bins of the grid from the worst case to the threshold (plus 40σn with noise),
    // ≥ 16; its time is proportional.
    int GridBins = 2048;
};

// The law of I given each decided symbol on a fine grid. The grid is made by the
// exact recursion over the chain's states with every step's shift split between the
// two nearest grid points in proportion (linear binning): the masses, the mean and
// the conditional means are exact; the variance exceeds the exact one by
// Σ_steps E[θ(1 − θ)]·Step² ≤ 2S·Step²/4 (θ the fractional part of a step's shift in
// bins), and an atom spreads over at most 2S + 1 neighbouring points. No other
// smoothing: an interference of a few echoes is a few spikes.
struct IsiConditionalGrid {
    int Level = 0;
    double Probability = 0;    // P(a_k = Level)
    double Origin = 0;         // V: the position of Mass[0], min(I | a_k = Level)
    std::vector<double> Mass;  // at Origin + j·Step; sums to 1
};

struct IsiDistribution {
    double Step = 0;                         // V; 0 when there is no ISI (each grid is then one mass at 0)
    std::vector<IsiConditionalGrid> Levels;  // ascending level
};

// The mixture W = Σ P(a_k)·W(· | a_k) as a density at M points x_j = −X + j·BinWidth,
// j = 0 … M − 1, BinWidth = 2X/(M − 1): Density[j] is the mass in
// [x_j − BinWidth/2, x_j + BinWidth/2) over BinWidth (1/V).
struct IsiDensity {
    double HalfRange = 0;          // X, V
    double BinWidth = 0;           // V
    std::vector<double> Abscissa;  // x_j, V
    std::vector<double> Density;   // W(x_j), 1/V
    // The mass the M bins do not hold: beyond ±(X + BinWidth/2). Σ Density·BinWidth +
    // MassOutside = 1 to rounding.
    double MassOutside = 0;
};

class IsiCase {
public:
    // samples: x_{−S} … x_S (2S + 1 values, 1 ≤ S ≤ MaxIsiSpan), samples[S] = h0 > 0,
    // V; the caller has already set negligible samples to 0. Computes the extremes
    // (exact max-plus recursions over the chain's states), the mean and the
    // deviation. Throws std::invalid_argument for an even count, S out of range,
    // h0 ≤ 0 or a sample that is not finite. The code must outlive the case.
    IsiCase(const IsiCode& code, std::span<const double> samples);
    ~IsiCase();
    IsiCase(IsiCase&&) noexcept;
    IsiCase& operator=(IsiCase&&) noexcept;

    const IsiSummary& Summary() const;

    // P_e with Gaussian noise of deviation noiseDeviation (V, ≥ 0) added to the ISI's
    // exact conditional law. A sample exactly on a threshold counts as an error, so
    // that with no noise P_e > 0 exactly when the eye opening is ≤ 0. Each part:
    //  - σn = 0 and margin > 0: 0 exactly; margin = 0: P(worst sequences) exactly;
    //  - σn > 0 and no ISI given a_k: Q(margin/σn) exactly (the reference case gives
    //    (2 − p)·Q(h0/(2σn)) for AMI, Q(h0/σn) for polar NRZ);
    //  - σn > 0 otherwise: the contour integral through the saddle point of the
    //    ISI's exact transform, at any depth of the tail: relative error below
    //    options.RelativeTolerance (aliasing and truncation, bounded rigorously) plus
    //    rounding, about 3e-15·(margin/σn)² in ln P (so P_e's logarithm is exact to
    //    about 1e-14 of itself however deep: ±1e-5 at log10 P_e = −1.5e9); the
    //    bracket is that bound;
    //  - margin < 0 with σn = 0, or σn so far below the ISI's spread around a closed
    //    eye's threshold that the contour would need more than options.MaxNodes
    //    nodes: the ISI on a grid of options.GridBins bins up to the threshold, each
    //    step split between the two nearest points. Every path keeps its mean, so the
    //    value is off by the split's second order only, a quarter as much at twice
    //    the bins: within 5e-4 of itself at the default bins on a hundred echoes a
    //    side of a raised cosine sampled off its peak; the bracket, every path moved
    //    by the most the splitting can have moved it, holds the true value but is far
    //    wider.
    // Throws std::invalid_argument for a negative or non-finite deviation, a positive
    // one below 1e-100·h0, or options out of range; never for a probability too small
    // for a double.
    IsiErrorProbability ErrorProbability(double noiseDeviation, const IsiErrorOptions& options = {}) const;
    // The same with the Gaussian noise's mean at noiseMean (V, finite) instead of 0:
    // every sample moves by it, so the margins to the lower thresholds grow by it and
    // those to the upper ones shrink (a one-sign impulse stream's mean shift, say).
    // ErrorProbability(σ) is ShiftedErrorProbability(0, σ) bit for bit. Throws as
    // ErrorProbability does, and for a mean that is not finite.
    IsiErrorProbability ShiftedErrorProbability(double noiseMean, double noiseDeviation,
                                                const IsiErrorOptions& options = {}) const;

    // The fine-grid law (see IsiDistribution): Step = D/halfBins. Throws
    // std::invalid_argument for halfBins outside 16 … 1 000 000.
    IsiDistribution Distribution(int halfBins = DefaultIsiHalfBins) const;

    struct Impl;
    // The passes' plans, for the model's own computations over the chain
    // (model/IsiDetail.h, which nothing outside src/model includes).
    const Impl& Internals() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// The density at `points` points over ±halfRange. Throws std::invalid_argument for
// points even or below 3, or halfRange not positive and finite.
IsiDensity BinIsiDensity(const IsiDistribution& distribution, int points, double halfRange);

// The half range of the density: `requested` (V) when positive, else the peak
// distortion D, or h0/10 when there is no ISI (the point mass at 0 is then one spike).
double IsiDensityHalfRange(double requested, const IsiSummary& summary);

}  // namespace model
