#pragma once
// The line codes of the suite as sources of symbols. The binary source emits a one
// (a mark) with probability p, independently; the encoder turns the bits into
// symbols a ∈ {−1, 0, +1} (in units of the pulse amplitude U0):
//   polar NRZ  one → +1, zero → −1;
//   AMI        zero → 0, each one the opposite polarity of the one before;
//   HDB3       AMI with every run of four zeros replaced by 000V or B00V: the
//              violation V takes the polarity of the pulse before it (mark, B or
//              V); B, a mark of the alternating polarity, is sent when the marks
//              since the last violation are even in number, so that successive
//              violations alternate and the line keeps no DC.
// Each code is a stationary Markov chain over encoder states that emits the symbol
// of the state it enters, one per symbol interval, so every statistic of the
// symbol sequence (level probabilities, correlations, spectra, the joint law of any
// window of symbols) follows from the transition matrix. Polar NRZ has 2 states,
// AMI 4, HDB3 22 (its chain looks ahead at the bits a B00V depends on; see
// LineCode.cpp). No Eigen in this header: the chains are plain tables.

#include <cstddef>
#include <vector>

namespace model {

// The numbers of the signal's input file.
enum class LineCode { Ami = 1, Hdb3 = 2, PolarNrz = 3 };

struct SymbolChain {
    std::size_t States = 0;
    // Row-major States × States: Transition[i·States + j] = P(next state j | state i).
    std::vector<double> Transition;
    // The symbol (−1, 0 or +1) each state emits when it is entered.
    std::vector<int> Level;
    // The stationary law of the chain (sums to 1).
    std::vector<double> Stationary;

    double P(std::size_t from, std::size_t to) const { return Transition[from * States + to]; }
};

// The chain of a code at mark probability p (0 < p < 1). Throws std::invalid_argument
// for p outside (0, 1).
SymbolChain MakeSymbolChain(LineCode code, double markProbability);

// P(a = −1), P(a = 0), P(a = +1) under the stationary law.
struct LevelProbabilities {
    double Minus = 0;
    double Zero = 0;
    double Plus = 0;
};
LevelProbabilities SymbolLevelProbabilities(const SymbolChain& chain);

// E[a], under the stationary law.
double SymbolMean(const SymbolChain& chain);

// R_a(k) = E[a_j · a_{j+k}] for k = 0 … maxLag (the correlation, not the
// covariance: for polar NRZ with p ≠ ½ it tends to the squared mean). R_a(−k) = R_a(k).
std::vector<double> SymbolCorrelations(const SymbolChain& chain, int maxLag);

// The stationary law of a row-stochastic matrix (States × States, row-major) whose
// chain is irreducible: the solution of π·P = π, Σπ = 1, to full relative accuracy
// in every weight (no cancellation). Throws std::invalid_argument for a chain that
// is not irreducible.
std::vector<double> StationaryLaw(std::size_t states, const std::vector<double>& transition);

}  // namespace model
