#pragma once
// The eye diagram at the decision device: the signal over one symbol interval
// centred on the decision instant t_s, one trace per sequence of symbols
// a_{k−S} … a_{k+S} (S the interference's span):
//
//   trace(τ) = Σ_{|n|≤S} a_{k−n}·x(t_s + τ + nT),
//   τ_i = (i − (p + 1)/2)·T/(p − 1), i = 1 … p,
//
// so sample (p + 1)/2 is the decision instant, where the trace is a_k·h0 + I with the
// interference's own samples (DecisionPulse::IsiSamples, negligible ones 0) summed
// as IsiCase sums its extremes: a worst-case trace's decision sample is exactly its
// level·h0 plus that extreme. Off the instant the pulse comes from one transform on
// a grid of T/(p − 1) (DecisionPulse::Grid).
//
// The traces, m in all. The first half: the worst cases the code allows (the
// extremal sequences of IsiSummary) — the least I of each level that has a lower
// threshold, ascending, then the greatest I of the highest level — as many as fit,
// then random sequences of the code's own chain, seeded. The second half is the
// first negated trace by trace: the codes are symmetric in polarity, so the negated
// worst cases are those of the other levels and of the upper thresholds.
//
// Units: µs, V.

#include <cstdint>
#include <vector>

#include "model/DecisionPulse.h"
#include "model/Isi.h"

namespace model {

// The most points per trace and traces a diagram takes.
inline constexpr int MaxEyePoints = 999;
inline constexpr int MaxEyeTraces = 100000;

struct EyeTrace {
    std::vector<int> Symbols;    // a_{k−S} … a_{k+S}, Symbols[S] = a_k
    std::vector<double> Values;  // at τ_1 … τ_p, V
    bool WorstCase = false;      // an extremal sequence (or its negation)
    int Level = 0;               // a_k
    // For a worst case: −1 the least I given a_k, +1 the greatest; 0 for a random one.
    int Extreme = 0;
};

struct EyeDiagram {
    std::vector<double> Offsets;  // τ_1 … τ_p, µs
    std::vector<EyeTrace> Traces;
};

// The diagram for the pulse and its interference case (made from
// pulse.IsiSamples(S)), p points per trace (odd, 3 … MaxEyePoints), m traces (even,
// 2 … MaxEyeTraces), the random sequences from the seed (the same seed gives the same
// sequences on every platform). Throws std::invalid_argument for p or m out of range
// or an interference case whose h0 is not the pulse's.
EyeDiagram MakeEyeDiagram(const DecisionPulse& pulse, const IsiCase& isi, int pointsPerTrace, int traces,
                          std::uint64_t seed);

}  // namespace model
