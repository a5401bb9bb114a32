#pragma once
// The energy spectrum and the correlation function of a line code of rectangular
// pulses: the spectrum of its symbol sequence (SymbolSpectrum, exact from the
// code's chain) shaped by the pulse (Signal.h). Units of the model: V, µs, MHz.
//
//   S(f) = |G(f)|²/T · S_a(2πfT)                            V²/MHz, f of either sign
//   R(τ) = ∫S(f)·exp(j2πfτ) df = (1/T)·Σ_k R_c(k)·ρ(τ − kT)    V²
//
// with ρ(τ) = ∫g(t)·g(t + τ) dt = U0²·(dT − |τ|) for |τ| < dT (a triangle), so at
// most two lags add to R at any τ. S and R are the continuous part: a line of the
// symbol spectrum (the mean of polar NRZ at p ≠ ½) becomes lines of power
// |G(f)|²/T²·c_r at f = (r/d + k)/T, listed apart, which carry the rest of the
// power; R is then the autocovariance of the signal. Double precision; nothing
// throws but what says so and std::bad_alloc.

#include <cstddef>
#include <span>
#include <vector>

#include "model/Signal.h"
#include "model/SymbolSpectrum.h"

namespace model {

// A line of the signal's spectrum: Power (V²) at FrequencyMHz ≥ 0; its mirror at
// −FrequencyMHz carries as much (and is not listed).
struct SpectralLine {
    double FrequencyMHz = 0;
    double Power = 0;
};

class LineCodeSpectrum {
public:
    // The spectrum of signal.Code at signal.MarkProbability, pulses of height
    // signal.Amplitude and width signal.DutyCycle·T, T = 1/symbolRateMHz. Throws
    // std::invalid_argument for a symbol rate or amplitude that is not finite, a
    // rate not above 0, a duty cycle outside (0, 1], a mark probability outside
    // (0, 1).
    LineCodeSpectrum(const SignalParameters& signal, double symbolRateMHz);

    double SymbolIntervalUs() const { return interval_; }
    const SymbolSpectrum& Symbols() const { return symbols_; }

    // S(f) in V²/MHz, f in MHz of either sign (even in f); NaN for a non-finite f.
    double Density(double frequencyMHz) const;

    // R(τ) in V² at each lag τ in µs (either sign, any order); R is taken as 0
    // beyond 2^62 symbol intervals, where no chain of the suite has any memory
    // left. Throws std::invalid_argument for a non-finite lag.
    std::vector<double> Correlations(std::span<const double> lagsUs) const;

    // R(0) = ∫S(f) df over both signs of f = U0²·d·R_c(0), V².
    double ContinuousPower() const;
    // The power of all the lines, at every f of either sign: U0²·d·Σc_r, V².
    double LinePower() const;
    // The mean power of the signal, U0²·d·E[a²] = ContinuousPower + LinePower, V².
    double TotalPower() const;

    // The lines at 0 ≤ f ≤ maxFrequencyMHz, by frequency, at most maxCount of them
    // (the lowest); a line at a null of the pulse (power below 1e-12 of the total)
    // is left out. Throws std::invalid_argument for a non-finite maximum.
    std::vector<SpectralLine> Lines(double maxFrequencyMHz, std::size_t maxCount) const;

private:
    SignalParameters signal_;
    double interval_ = 0;
    SymbolSpectrum symbols_;
};

// What calculator 5 draws and tabulates: M points of each chart.
struct LineCodeChartParameters {
    std::size_t Points = 0;    // M ≥ 1
    double FrequencyStep = 0;  // of the symbol rate R, > 0
    double LagStep = 0;        // of the symbol interval T, > 0
};

// At most this many lines are listed (the lowest in frequency).
inline constexpr std::size_t MaxListedLines = 1000;

struct LineCodeSpectrumResult {
    double SymbolIntervalUs = 0;
    std::vector<double> Frequencies;   // f_k = (k − 1)·FrequencyStep·R, MHz, k = 1 … M
    std::vector<double> Densities;     // S(f_k), V²/MHz
    std::vector<double> Lags;          // τ_k = (k − (M + 1)/2)·LagStep·T, µs
    std::vector<double> Correlations;  // R(τ_k), V²
    double MaxDensity = 0;             // the largest S(f_k)
    // S(f_k)/MaxDensity, 0 … 1 (all 0 when every S(f_k) is 0), and R(τ_k)/R(0).
    std::vector<double> RelativeDensities;
    std::vector<double> RelativeCorrelations;
    double ContinuousPower = 0;       // V², = R(0)
    double LinePower = 0;             // V², of every line
    double TotalPower = 0;            // V²
    std::vector<SpectralLine> Lines;  // the lines at 0 ≤ f ≤ f_M
};

// The charts and table of calculator 5. Throws std::invalid_argument for what
// LineCodeSpectrum refuses, no points, or a step that is not finite and positive.
LineCodeSpectrumResult ComputeLineCodeSpectrum(const SignalParameters& signal, double symbolRateMHz,
                                               const LineCodeChartParameters& chart);

}  // namespace model
