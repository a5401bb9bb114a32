#pragma once
// The transmission medium: a section of cable whose loss follows the skin effect,
// the square-root law of symmetric and coaxial cable over the band of a line code.
//
//   A(f) = a0 · L · sqrt(f / f0) dB,   K(f) = 10^(−A(f)/20)
//
// The section is minimum-phase, H(f) = exp(−k·sqrt(j·2πf)) with
// k = a0·L / (20·lg(e)·sqrt(π·f0)), so |H(f)| = K(f), and its impulse response is
//
//   h(t) = k / (2·sqrt(π)·t^(3/2)) · exp(−k²/(4t)),  t > 0,
//
// a pulse of unit area that peaks at t = k²/6. Frequencies are in MHz, times in µs
// (so k is in µs^(1/2) and h in 1/µs). With k = 0 the section is transparent: h is
// a unit impulse at t = 0. Everything here is double precision and free of I/O.

#include <cstdint>
#include <vector>

// The six values of "input_app_11.txt", in file order.
struct MediumParameters {
    std::int32_t ResponseCount = 0;  // q, gains tabulated at f_i = (i − 1)/q · R, i = 1..q
    std::int32_t ImpulseCount = 0;   // n, samples of h at t_j = j · T/8, j = 1..n
    double SymbolRate = 0;           // R, Mbaud; T = 1/R µs
    double CableLength = 0;          // L, km
    double Attenuation = 0;          // a0, dB/km at the reference frequency
    double ReferenceFrequency = 0;   // f0, MHz
};

inline constexpr std::int32_t MediumMaxResponseCount = 199;  // the noise analysis's table
inline constexpr std::int32_t MediumMaxImpulseCount = 10000;
// Samples of the impulse response per symbol interval.
inline constexpr std::int32_t MediumSamplesPerSymbol = 8;

// A(f) in dB and K(f) at a frequency in MHz (f ≥ 0).
double MediumAttenuationDb(const MediumParameters& p, double frequencyMHz);
double MediumGain(const MediumParameters& p, double frequencyMHz);

// k in µs^(1/2); 0 for a transparent section.
double SkinConstant(const MediumParameters& p);
// h(t) in 1/µs for t in µs; 0 for t ≤ 0 and for every t when k = 0 (the unit
// impulse at t = 0 is not a value).
double SkinImpulseResponse(double k, double timeUs);
// The share of the pulse's area that lies in [0, t]: erfc(k / (2·sqrt(t))).
// 1 for k = 0 and t ≥ 0, since then the whole area stands at t = 0.
double SkinAreaUpTo(double k, double timeUs);

// Everything the three files show, computed once.
struct MediumResult {
    // Slot i − 1 holds the value at f_i, i = 1..q.
    std::vector<double> FrequenciesMHz;
    std::vector<double> AttenuationsDb;
    std::vector<double> Gains;
    double NyquistFrequencyMHz = 0;  // R/2
    double NyquistAttenuationDb = 0;
    double NyquistGain = 0;

    double SymbolIntervalUs = 0;  // T = 1/R
    double SampleStepUs = 0;      // T/8
    double K = 0;                 // k, µs^(1/2)
    // Slot j − 1 holds the sample at t_j, j = 1..n.
    std::vector<double> TimesUs;
    std::vector<double> Impulse;
    double PeakTimeUs = 0;  // k²/6; 0 with k = 0
    double PeakValue = 0;   // h at the peak, 1/µs; 0 with k = 0 (no finite value)
    // How the pulse's unit area falls around the table: before t_1, in [t_1, t_n], after t_n.
    double AreaBeforeTable = 0;
    double AreaInTable = 0;
    double AreaAfterTable = 0;
};

// The whole computation. The parameters must be in the ranges of the parameter file
// (as ReadMediumParameters leaves them): counts 1..MediumMax*, R and f0 positive, L
// and a0 non-negative, all finite; any other throws Exception «Параметры участка
// кабеля: поле <Name> (<what it is>) = <value>, допустимо <range>» before anything is
// computed.
MediumResult ComputeMedium(const MediumParameters& p);
