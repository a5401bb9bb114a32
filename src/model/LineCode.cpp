#include "model/LineCode.h"

#include <Eigen/Dense>
#include <cmath>
#include <stdexcept>
#include <string>

namespace model {

namespace {

// Polar NRZ: state 0 emits +1 (a one), state 1 emits −1 (a zero); the symbols are
// independent, so every row is the same.
SymbolChain PolarNrzChain(double p) {
    SymbolChain chain;
    chain.States = 2;
    chain.Level = {+1, -1};
    chain.Transition = {p, 1 - p, p, 1 - p};
    return chain;
}

// AMI: the state is the symbol just sent and the polarity of the last mark.
//   0: mark +1   1: mark −1   2: zero, last mark +1   3: zero, last mark −1
// A one is sent with the polarity opposite to the last mark's.
SymbolChain AmiChain(double p) {
    SymbolChain chain;
    chain.States = 4;
    chain.Level = {+1, -1, 0, 0};
    const double q = 1 - p;
    chain.Transition = {
        0, p, q, 0,  // after a +1 mark: a −1 mark or a zero remembering +1
        p, 0, 0, q,  // after a −1 mark
        0, p, q, 0,  // after a zero, last mark +1
        p, 0, 0, q,  // after a zero, last mark −1
    };
    return chain;
}

// HDB3. The encoder's memory is the polarity P of the last pulse sent (mark, B or
// V) and the parity of the marks sent since the last violation; a B00V decides its
// B only when the fourth zero arrives. The chain looks ahead instead of delaying:
// it draws, as the run of zeros begins, whatever of the next bits the symbols
// about to be emitted depend on, and keeps of that look-ahead only what the future
// symbols still depend on. Given where the next one falls, the bits after it are
// fresh and independent, so the law of the symbol sequence is the encoder's
// exactly.
//
// "Fresh" below is the moment after a pulse: the next bit starts a new count of
// zeros. From there the bits are i.i.d.; the states that follow are
//
//   Pulse(s, parity)   a pulse of polarity s was sent (a mark, or a V: after a V
//                      the parity is even); fresh with P = s.             4 states
//   OddZero(k, P)      parity odd, the k-th zero of the run (k = 1, 2, 3): at odd
//                      parity a run of four is 000V, so the zeros are plain and
//                      each next bit is drawn as it comes; after the third, a
//                      zero is the V (polarity P).                        3 × 2
//   EvenZero(k, P)     parity even, the k-th zero of a run known to end in a one
//                      within the first four bits (so no B00V): P(next bit is the
//                      one) = p/(1 − q^(4−k)), and certainly after the third.  3 × 2
//   B(P), BZero(k, P)  parity even and the next four bits zero, probability q⁴
//                      at the fresh moment: B (polarity −P), two zeros, then the
//                      V (polarity −P), i.e. Pulse(−P, even).           (1 + 2) × 2
//
// 22 states; Pulse(s, even) emits the same and has the same future whether its
// pulse was a mark or a V, so the V needs no state of its own.
SymbolChain Hdb3Chain(double p) {
    // q^k and 1 − q^k without cancellation for a p near 0.
    const double logQ = std::log1p(-p);
    const auto qPower = [&](int k) { return std::exp(k * logQ); };
    const auto oneMinusQPower = [&](int k) { return -std::expm1(k * logQ); };

    constexpr std::size_t PerPolarity = 9;
    const auto pulse = [](int s, bool odd) -> std::size_t { return (s > 0 ? 0 : 2) + (odd ? 1 : 0); };
    const auto base = [](int polarity) -> std::size_t { return 4 + (polarity > 0 ? 0 : PerPolarity); };
    const auto oddZero = [&](int k, int polarity) { return base(polarity) + std::size_t(k - 1); };
    const auto evenZero = [&](int k, int polarity) { return base(polarity) + 3 + std::size_t(k - 1); };
    const auto bPulse = [&](int polarity) { return base(polarity) + 6; };
    const auto bZero = [&](int k, int polarity) { return base(polarity) + 7 + std::size_t(k - 1); };

    SymbolChain chain;
    chain.States = 4 + 2 * PerPolarity;
    chain.Level.assign(chain.States, 0);
    chain.Transition.assign(chain.States * chain.States, 0.0);
    const auto set = [&](std::size_t from, std::size_t to, double probability) {
        chain.Transition[from * chain.States + to] += probability;
    };
    const double q = 1 - p;
    for (const int s : {+1, -1}) {
        // A mark flips the parity and takes the polarity opposite to the last pulse.
        chain.Level[pulse(s, false)] = s;
        chain.Level[pulse(s, true)] = s;
        set(pulse(s, true), pulse(-s, false), p);
        set(pulse(s, true), oddZero(1, s), q);
        set(pulse(s, false), pulse(-s, true), p);
        set(pulse(s, false), bPulse(s), qPower(4));
        set(pulse(s, false), evenZero(1, s), q * oneMinusQPower(3));
    }
    for (const int polarity : {+1, -1}) {
        for (int k = 1; k <= 3; ++k) {
            set(oddZero(k, polarity), pulse(-polarity, false), p);
            set(oddZero(k, polarity), k < 3 ? oddZero(k + 1, polarity) : pulse(polarity, false), q);
            // The one comes within the 4 − k bits left of the four.
            const double oneNext = k < 3 ? p / oneMinusQPower(4 - k) : 1.0;
            set(evenZero(k, polarity), pulse(-polarity, true), oneNext);
            if (k < 3)
                set(evenZero(k, polarity), evenZero(k + 1, polarity),
                    q * oneMinusQPower(3 - k) / oneMinusQPower(4 - k));
        }
        chain.Level[bPulse(polarity)] = -polarity;
        set(bPulse(polarity), bZero(1, polarity), 1);
        set(bZero(1, polarity), bZero(2, polarity), 1);
        set(bZero(2, polarity), pulse(-polarity, false), 1);
    }
    return chain;
}

}  // namespace

// The Grassmann–Taksar–Heyman elimination: states are folded out one at a time and
// the law is built back up, with nothing but sums and products of non-negative
// numbers, so it keeps its relative accuracy where some transitions are tiny (a mark
// probability near 0 or 1), where solving (Pᵀ − I)·π = 0 loses it to cancellation
// and can even give negative weights.
std::vector<double> StationaryLaw(std::size_t states, const std::vector<double>& transition) {
    const std::size_t n = states;
    std::vector<double> a(transition);
    const auto at = [&a, n](std::size_t i, std::size_t j) -> double& { return a[i * n + j]; };
    for (std::size_t k = n - 1; k > 0; --k) {
        double leaving = 0;  // of state k towards the states still left, 0 … k − 1
        for (std::size_t j = 0; j < k; ++j) leaving += at(k, j);
        if (!(leaving > 0)) throw std::invalid_argument("StationaryLaw: the chain is not irreducible");
        for (std::size_t i = 0; i < k; ++i) at(i, k) /= leaving;
        for (std::size_t i = 0; i < k; ++i) {
            const double toK = at(i, k);
            if (toK == 0) continue;
            for (std::size_t j = 0; j < k; ++j) at(i, j) += toK * at(k, j);
        }
    }
    std::vector<double> law(n, 0.0);
    law[0] = 1;
    double total = 1;
    for (std::size_t k = 1; k < n; ++k) {
        double weight = 0;
        for (std::size_t i = 0; i < k; ++i) weight += law[i] * at(i, k);
        law[k] = weight;
        total += weight;
    }
    for (double& weight : law) weight /= total;
    return law;
}

SymbolChain MakeSymbolChain(LineCode code, double markProbability) {
    if (!(markProbability > 0 && markProbability < 1))
        throw std::invalid_argument("MakeSymbolChain: the mark probability must lie in (0, 1)");
    SymbolChain chain;
    switch (code) {
        case LineCode::PolarNrz:
            chain = PolarNrzChain(markProbability);
            break;
        case LineCode::Ami:
            chain = AmiChain(markProbability);
            break;
        case LineCode::Hdb3:
            chain = Hdb3Chain(markProbability);
            break;
        default:
            throw std::invalid_argument("MakeSymbolChain: line code " +
                                        std::to_string(static_cast<int>(code)) + " is not modelled");
    }
    chain.Stationary = StationaryLaw(chain.States, chain.Transition);
    return chain;
}

LevelProbabilities SymbolLevelProbabilities(const SymbolChain& chain) {
    LevelProbabilities law;
    for (std::size_t i = 0; i < chain.States; ++i) {
        const double weight = chain.Stationary[i];
        if (chain.Level[i] < 0)
            law.Minus += weight;
        else if (chain.Level[i] > 0)
            law.Plus += weight;
        else
            law.Zero += weight;
    }
    return law;
}

double SymbolMean(const SymbolChain& chain) {
    double mean = 0;
    for (std::size_t i = 0; i < chain.States; ++i) mean += chain.Stationary[i] * chain.Level[i];
    return mean;
}

std::vector<double> SymbolCorrelations(const SymbolChain& chain, int maxLag) {
    const std::size_t n = chain.States;
    // w_k = P^k·L, so R_a(k) = Σ_i π_i·L_i·w_k[i].
    std::vector<double> w(chain.Level.begin(), chain.Level.end());
    std::vector<double> next(n);
    std::vector<double> correlations;
    correlations.reserve(static_cast<std::size_t>(maxLag < 0 ? 0 : maxLag + 1));
    for (int k = 0; k <= maxLag; ++k) {
        double r = 0;
        for (std::size_t i = 0; i < n; ++i) r += chain.Stationary[i] * chain.Level[i] * w[i];
        correlations.push_back(r);
        for (std::size_t i = 0; i < n; ++i) {
            double sum = 0;
            for (std::size_t j = 0; j < n; ++j) sum += chain.P(i, j) * w[j];
            next[i] = sum;
        }
        w.swap(next);
    }
    return correlations;
}

}  // namespace model
