#pragma once
// The power spectrum of the symbol sequence a_n that a SymbolChain emits, exactly,
// from its transition matrix. With θ = 2πfT (radians per symbol interval):
//
//   R_a(k) = E[a_n·a_{n+k}] = R_c(k) + R_p(k),
//   S_a(θ) = Σ_k R_c(k)·exp(−jkθ)  +  Σ_lines c_r·δ(θ − θ_r)  (θ modulo 2π),
//
// R_p the part of the correlation that never decays (the squared mean, and for a
// chain of period d > 1 a component of period d), R_c the autocovariance left,
// which decays geometrically. The continuous part S_a(θ) comes from the resolvent
// of the chain's matrix with its unit-circle part taken out, the lines from that
// part: one at each θ_r = 2πr/d, r = 0 … d − 1, whose power c_r is the r-th
// Fourier coefficient of R_p over a period (c_0 = (E[a])² for an aperiodic chain).
// Plain vectors here; the Eigen work is in the .cpp. Double precision throughout;
// nothing throws but the constructor and std::bad_alloc.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/LineCode.h"

namespace model {

// A line of the symbol spectrum: power Power (in units of the level squared) at
// θ = 2π·Cycles, 0 ≤ Cycles < 1 (so Cycles = r/d; a line at Cycles ≠ 0 has its
// mirror at 1 − Cycles, listed too).
struct SymbolLine {
    double Cycles = 0;
    double Power = 0;
};

class SymbolSpectrum {
public:
    // The spectrum of an irreducible chain whose tables have the sizes States
    // says, rows summing to 1, and a Stationary law of States entries. Throws
    // std::invalid_argument for a chain that is not such a chain (a negative or
    // non-finite probability, a row sum off 1 by more than 1e-9, a reducible chain).
    explicit SymbolSpectrum(const SymbolChain& chain);

    // The period d of the chain (1 for an aperiodic one: every line code of the suite).
    std::size_t Period() const { return period_; }

    // R_c(0) = ∫S_a(θ)dθ/2π over a period: the power of the continuous part.
    double ContinuousPower() const { return continuousPower_; }

    // Σ c_r = R_p(0): the power of the lines. ContinuousPower + LinePower = E[a²].
    double LinePower() const { return linePower_; }

    // The lines with power above 1e-12·E[a²] (below that, rounding of a line that
    // is not there), by Cycles ascending.
    const std::vector<SymbolLine>& Lines() const { return lines_; }

    // S_a(θ), θ in radians of any sign (even and 2π-periodic in θ); never negative
    // (a rounding below 0 at a null reads 0). NaN for a non-finite θ. Costs O(n²)
    // for an n-state chain.
    double Density(double theta) const;

    // R_c(k) for each k of lags (any order, repeats allowed; R_c(−k) = R_c(k), so
    // the lags are counts). Costs O(n²) per lag step up to the largest lag, or
    // O(n³·log k) where lags lie far apart, so any lag up to 2^63 is quick.
    std::vector<double> Autocovariance(std::span<const std::uint64_t> lags) const;

private:
    std::size_t states_ = 0;
    std::size_t period_ = 1;
    double continuousPower_ = 0;
    double linePower_ = 0;
    std::vector<SymbolLine> lines_;
    // A = P·(I − E), E the projector on the unit-circle part of P: A^k·w0 gives
    // R_c(k) = u·A^k·w0 with u = π∘L and w0 = (I − E)·L.
    std::vector<double> decaying_;  // A, row-major
    std::vector<double> weighted_;  // u
    std::vector<double> centred_;   // w0
    // A = Q·H·Qᵀ with H upper Hessenberg, so (I − zA)⁻¹ costs O(n²) per frequency.
    std::vector<double> hessenberg_;     // H, row-major
    std::vector<double> weightedBasis_;  // Qᵀ·u
    std::vector<double> centredBasis_;   // Qᵀ·w0
};

}  // namespace model
