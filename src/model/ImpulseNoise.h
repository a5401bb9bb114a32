#pragma once
// Impulse interference: a Poisson stream of exponential impulses that enters at the
// regenerator's input, after the cable, and reaches the decision device through the
// equaliser. Units of the model: volts, microseconds, megahertz; the rate is given
// per second, as an engineer states it, and turned into impulses per µs here.
//
//   one impulse    u(t) = A·s·exp(−t/τ) for t ≥ 0, 0 before;  G_u(f) = A·s·τ/(1 + j2πfτ)
//   amplitude A    fixed at U, or exponential with mean U;  sign s = +1, or ±1 at random
//   at the decision device, per unit amplitude
//                  y(t) = (u ∗ e)(t)/A = ∫ τ/(1 + j2πfτ)·E(f)·exp(j2πft) df
//
// with E(f) the equaliser's whole response (its transversal part included). Campbell's
// theorem gives the mean and variance of the sum of all impulses at any instant:
//
//   mean  ν·E[A·s]·∫y dt = ν·E[A·s]·τ·E(0)
//   var   ν·E[A²]·∫y² dt = ν·E[A²]·2∫₀^B τ²·|E(f)|²/(1 + (2πfτ)²) df.

#include <complex>
#include <cstddef>
#include <functional>
#include <vector>

namespace model {

using Complex = std::complex<double>;

// The numbers of the source's input file.
enum class ImpulsePolarity { OneSign = 1, RandomSign = 2 };
enum class ImpulseAmplitudeLaw { Fixed = 1, Exponential = 2 };

struct ImpulseSource {
    double Amplitude = 0;      // U, V: the amplitude, or its mean for the exponential law
    double TimeConstant = 0;   // τ, µs
    double RatePerSecond = 0;  // ν, impulses per second
    ImpulsePolarity Polarity = ImpulsePolarity::RandomSign;
    ImpulseAmplitudeLaw Law = ImpulseAmplitudeLaw::Exponential;
};

// Throws std::invalid_argument unless U > 0, τ > 0, ν ≥ 0 (all finite) and the two
// enumerations hold one of their values. Every function below that takes a source
// checks it so.
void CheckImpulseSource(const ImpulseSource& source);

// ν in impulses per µs.
double ImpulseRatePerMicrosecond(const ImpulseSource& source);

// E[A] in V: U for either law.
double MeanImpulseAmplitude(const ImpulseSource& source);
// E[A·s] in V: E[A] for one sign, 0 for a random sign.
double MeanSignedImpulseAmplitude(const ImpulseSource& source);
// E[A²] in V²: U² for the fixed law, 2·U² for the exponential law.
double MeanSquareImpulseAmplitude(const ImpulseSource& source);
// The mean energy of one impulse, E[∫u² dt] = E[A²]·τ/2, in V²·µs (into 1 Ω).
double MeanImpulseEnergy(const ImpulseSource& source);

// u(t) of an impulse of amplitude U and positive sign, in V, t in µs: U·exp(−t/τ)
// for t ≥ 0 (U at t = 0, the value the chart starts from), 0 before.
double ImpulseWaveform(const ImpulseSource& source, double timeUs);
// G_u(f) = U·τ/(1 + j2πfτ) in V·µs for f in MHz of either sign.
Complex ImpulseSpectrum(const ImpulseSource& source, double frequencyMHz);
// |G_u(f)|/G_u(0) = 1/√(1 + (2πfτ)²): 1/√2 (−3 dB) at f = 1/(2πτ).
double ImpulseSpectrumMagnitude(const ImpulseSource& source, double frequencyMHz);

// The equaliser as the impulse interference sees it: any band-limited response.
struct EqualiserResponse {
    // E(f)·C(f), dimensionless, for 0 ≤ f ≤ BandEdge in MHz. It is 0 beyond the band
    // edge and Hermitian, E(−f) = conj E(f), so only f ≥ 0 is ever asked; E(0) must be
    // real. At f = BandEdge it should return the mean of the limits from either side
    // (0 wherever E is continuous there, ½ for a brick wall of height 1), as a Fourier
    // inverse sees a jump.
    std::function<Complex(double frequencyMHz)> Value;
    double BandEdge = 0;  // B, MHz: > 0
    // Frequencies in (0, B) where E or its slope jumps (the raised cosine's
    // (1 − α)·R/2, say): the quadratures split there. Optional; any order.
    std::vector<double> Breakpoints;
};

class DecisionPulse;

// The whole equaliser of a regenerator section at the pulse's roll-off α, E_α(f)·C(f)
// (DecisionPulse::Equaliser, the transversal part included), as the impulse
// interference sees it: band edge (1 + α)·R/2, and a breakpoint where the raised
// cosine's slope jumps, (1 − α)·R/2 (none at α = 1, where that is 0). The response
// calls the pulse, which must outlive it. Does not throw.
EqualiserResponse PulseEqualiser(const DecisionPulse& pulse);

// Campbell's figures at the decision device for a source and an equaliser (the
// calculator "Помеха" at one roll-off).
struct ImpulseInterferenceMoments {
    double SquareIntegral = 0;       // ∫y² dt, µs, by adaptive Gauss–Kronrod over the band
    double SquareIntegralError = 0;  // the quadrature's own estimate of its error, µs
    double Integral = 0;             // ∫y dt = τ·E(0), µs
    double Variance = 0;             // σ_imp² = ν·E[A²]·∫y² dt, V²
    double Deviation = 0;            // σ_imp, V
    double MeanShift = 0;            // ν·E[A·s]·τ·E(0), V: 0 for a random sign
};

// The moments for one equaliser. The integral of τ²|E|²/(1 + (2πfτ)²) over [0, B]
// is split at the breakpoints and taken by the 15/31-point Kronrod pairs to 1e-11 of
// the whole (each piece's error estimate against the whole integral, with at most 15
// bisections per piece); the first piece is taken in u = √f, so the √f of a cable's
// loss at f = 0 costs nothing: about 125 values of E for a raised cosine over a
// cable. A jump of E that is not a breakpoint stops the bisection at the last level;
// SquareIntegralError then says how far the result may be off. Throws
// std::invalid_argument for a bad source, a missing E, B ≤ 0 or not finite, a
// breakpoint outside (0, B), or a value of E that is not finite.
ImpulseInterferenceMoments ImpulseInterferenceAtDecision(const ImpulseSource& source,
                                                         const EqualiserResponse& equaliser);

// y(t), the interference at the decision device per unit impulse amplitude, sampled
// over one period of a periodic grid, and its two integrals.
struct SampledInterference {
    double Step = 0;              // Δt, µs
    double StartTime = 0;         // t of Samples[0], µs
    std::vector<double> Samples;  // y(StartTime + i·Δt), dimensionless
    double Integral = 0;          // ∫y dt, µs
    double SquareIntegral = 0;    // ∫y² dt, µs
    // The samples are those of a band-limited y over one period of it (as the FFT
    // gives them), so values between them follow from their neighbours, the first
    // and last being neighbours too; otherwise each sample stands for its interval.
    bool BandLimited = false;
};

// The grid of InterferenceAtDecision. The spectrum of y is sampled at f_k = k·B/K,
// k = 0 … K (K = BandPoints, raised to a power of two and until the period K/B holds
// 64·τ), and y at 2·Oversampling points per 1/(2B), so Δt = 1/(2·Oversampling·B) and
// the period K/B; n = 2·Oversampling·K samples (a power of two for a power-of-two
// Oversampling). The period must outlast y: the defaults give 2048/B (1000 µs at
// B = 2.048 MHz), where even the 1/t tail of a brick-wall band leaves the grid's ∫y²
// within 1e-4 of the exact one.
struct InterferenceGridOptions {
    std::size_t BandPoints = 2048;
    std::size_t Oversampling = 16;
};

// y(t) by one inverse FFT of τ/(1 + j2πfτ)·E(f), from t = −(n/2)·Δt on. The samples
// are those of the periodic sum of y over the period; their sum times Δt is ∫y dt
// exactly, and their squares' sum times Δt is the rectangle rule of ∫|Y|² df on the
// grid (within 1e-4 of the integral unless E has a jump off the grid, then within
// about Δf/B). Integral and SquareIntegral are the exact values of
// ImpulseInterferenceAtDecision, not the grid's. Throws std::invalid_argument as
// ImpulseInterferenceAtDecision does, for τ ≤ 0, BandPoints 0, Oversampling 0 or more
// than 2^24 samples.
SampledInterference InterferenceAtDecision(double timeConstant, const EqualiserResponse& equaliser,
                                           const InterferenceGridOptions& options = {});

}  // namespace model
