#pragma once
// The pulse at the decision device for one roll-off α of the channel: the line code's
// pulse through the cable as laid, the equaliser's analogue part built for the
// nominal cable and shaping to the raised cosine, and its transversal part:
//
//   X(f) = G(f)·H_L(f)·E_α(f)·C(f),   E_α(f) = H_α(f) / (sinc(f·d·T)·H_Lnom(f))
//
// so X(f) = U0·d·T·H_α(f)·exp(−(k − k_nom)·sqrt(j·2πf))·C(f), and with L = L_nom
// and no taps the pulse is the raised cosine U0·d·p_α(t/T). The sampling instant
// t_s is the peak of the pulse before the transversal part plus ε·T; h0 = x(t_s) and
// the intersymbol interference samples are x_n = x(t_s + nT).
//
// How it is computed: samples on a grid by FFT of X on a frequency grid fine enough
// that the time window (its reciprocal) no longer changes them by 1e-8·U0·d, the
// window doubling until it does (a length mismatch leaves x(t) a t^(−3/2) tail and a
// small roll-off a sinc-like one, so the window the accuracy needs depends on both);
// T-spaced samples by the FFT of the spectrum folded onto one symbol rate, which is
// exact up to that window; values between grid points (the peak) by a direct
// Fourier sum over the band (composite Gauss–Legendre, a square-root substitution at
// f = 0). The transversal part is zero-forcing: the c_k solve
// Σ_k c_k·x(t_s + (n − k)T) = x(t_s)·δ_n for |n| ≤ (N − 1)/2 (a dense solve), x
// being the pulse before it; h0 is the sample at t_s after it. Samples at the
// decision instants with |x| ≤ 1e-6·h0 count as 0, before the transversal part and
// after it, so the reference case has no intersymbol interference at all and its
// taps are exactly c_0 = 1 and 0 elsewhere.
//
// Units: µs, MHz, V (X in V/MHz). Double precision throughout.

#include <vector>

#include "model/Link.h"

namespace model {

// Samples below this share of h0 count as 0.
inline constexpr double NegligibleSampleShare = 1e-6;
// The most neighbours on each side whose samples at the decision instant a caller
// asks for (the intersymbol interference's span).
inline constexpr int MaxSampleSpan = 100;

class DecisionPulse {
public:
    // Throws std::invalid_argument for a link outside its ranges (CheckLink) or α
    // outside (0, 1]; Exception (Russian) when the section as laid and the nominal
    // one differ by more than 100 dB at half the symbol rate, when the pulse's tail
    // would need more than 2^21 samples, or when the transversal part's system is
    // singular. Computes the peak, t_s, the taps and h0.
    DecisionPulse(const LinkParameters& link, double alpha);

    const LinkParameters& Link() const { return link_; }
    double Alpha() const { return alpha_; }

    // E_α(f) = H_α(f)/(sinc(f·d·T)·H_Lnom(f)); 0 where H_α(f) is 0. E_α(0) = 1 and
    // E_α(−f) = conj E_α(f).
    Complex AnalogueEqualiser(double frequencyMHz) const;
    // C(f) = Σ c_k·exp(−j2πf·kT); 1 without a transversal part.
    Complex Transversal(double frequencyMHz) const;
    // E_α(f)·C(f): what the equaliser does to anything that enters with the signal.
    Complex Equaliser(double frequencyMHz) const {
        return AnalogueEqualiser(frequencyMHz) * Transversal(frequencyMHz);
    }
    // X(f), V/MHz.
    Complex Spectrum(double frequencyMHz) const;

    double PeakTime() const { return peakTime_; }          // µs, before the transversal part
    double SamplingTime() const { return samplingTime_; }  // t_s, µs
    double H0() const { return h0_; }                      // x(t_s), V
    // c_k, k = −(N − 1)/2 … (N − 1)/2 at index k + (N − 1)/2; empty without taps.
    const std::vector<double>& Taps() const { return taps_; }

    // x(t_s + τ + nT) for n = −span … span at index n + span (span ≥ 0); at τ = 0
    // from the samples before the taps with the negligible ones counted as 0.
    std::vector<double> Samples(int span, double offsetUs = 0) const;
    // The intersymbol interference samples: Samples(span) with every |x_n| ≤ 1e-6·h0
    // set to 0 and x_0 = h0.
    std::vector<double> IsiSamples(int span) const;
    // x(t0 + m·T/samplesPerSymbol), m = 0 … count − 1 (samplesPerSymbol ≥ 2).
    std::vector<double> Grid(double startUs, int samplesPerSymbol, int count) const;
    // e(t0 + m·T/samplesPerSymbol), m = 0 … count − 1: the equaliser's impulse
    // response (analogue and transversal part), 1/µs, by FFT.
    std::vector<double> EqualiserGrid(double startUs, int samplesPerSymbol, int count) const;
    // x(t) by the direct Fourier sum over the band, for any t (µs).
    double Value(double timeUs) const;
    // The pulse before the transversal part, by the same sum.
    double ValueBeforeTaps(double timeUs) const;

private:
    struct PeriodicSamples {
        std::vector<double> Values;
        double operator[](long index) const {
            const auto n = static_cast<long>(Values.size());
            return Values[static_cast<std::size_t>(((index % n) + n) % n)];
        }
    };
    Complex PreSpectrum(double frequencyMHz) const;
    PeriodicSamples PreSamples(double startUs, int samplesPerSymbol, std::size_t count) const;
    PeriodicSamples ConvergedPreSamples(double startUs, int samplesPerSymbol, long reach) const;
    double FindPeak() const;
    void SolveTaps();

    // The samples at t_s before the taps, kept from the taps' solve: every sample at
    // the decision instant comes from this one transform, so the forced samples are 0
    // to the last bits.
    PeriodicSamples atSampling_;
    long samplingReach_ = 0;

    LinkParameters link_;
    double alpha_ = 0;
    double period_ = 0;  // T
    double scale_ = 0;   // U0·d, the reference case's peak
    double peakTime_ = 0;
    double samplingTime_ = 0;
    double h0_ = 0;
    std::vector<double> taps_;
};

}  // namespace model
