/*
 * Builds the power spectral density and autocorrelation of a line-coded pulse train from the
 * signal's parameters and symbol rate. The constructor checks the parameters and keeps the symbol
 * interval and the code's symbol chain. Density scales the symbol sequence's density by the
 * squared pulse spectrum. Correlations splits each lag into whole intervals plus a fraction and
 * blends two symbol autocovariances by triangle overlap. Lines walks the harmonics up to a power
 * bound. ComputeLineCodeSpectrum samples all of this on an evenly spaced chart and normalises it.
 */
#include "model/LineCodeSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

namespace model {

namespace {

void Refuse(const std::string& why) { throw std::invalid_argument("LineCodeSpectrum: " + why); }

// Returns its argument so the check runs inside the constructor's initialiser list, before any
// member is built from the parameters; the amplitude may be negative, since only its square is
// used.
const SignalParameters& Checked(const SignalParameters& signal, double symbolRateMHz) {
    if (!std::isfinite(symbolRateMHz) || !(symbolRateMHz > 0))
        Refuse("the symbol rate must be finite and positive");
    if (!std::isfinite(signal.Amplitude)) Refuse("the amplitude must be finite");
    // Written as a negated conjunction so that a NaN duty cycle is refused too.
    if (!(signal.DutyCycle > 0 && signal.DutyCycle <= 1)) Refuse("the duty cycle must lie in (0, 1]");
    return signal;
}

// Beyond this many symbol intervals R is 0 (and the lag still fits the counts).
constexpr double FarthestLag = 0x1p62;

}  // namespace

// With the rate in MHz the interval is in microseconds: 2 MHz gives 0.5 µs.
LineCodeSpectrum::LineCodeSpectrum(const SignalParameters& signal, double symbolRateMHz)
    : signal_(Checked(signal, symbolRateMHz)),
      interval_(1 / symbolRateMHz),
      symbols_(MakeSymbolChain(signal.Code, signal.MarkProbability)) {}

double LineCodeSpectrum::Density(double frequencyMHz) const {
    if (!std::isfinite(frequencyMHz)) return std::numeric_limits<double>::quiet_NaN();
    const double g = PulseSpectrum(signal_, interval_, frequencyMHz);
    // The symbol density takes the frequency in radians per symbol interval: f = 1 MHz with T =
    // 0.5 µs gives π.
    return g * g / interval_ * symbols_.Density(2 * std::numbers::pi * frequencyMHz * interval_);
}

std::vector<double> LineCodeSpectrum::Correlations(std::span<const double> lagsUs) const {
    // τ = (k0 + x)·T with 0 ≤ x < 1: the triangles of lags k0 and k0 + 1 overlap τ,
    //   R(τ) = U0²·[R_c(|k0|)·(d − x)⁺ + R_c(|k0 + 1|)·(d − 1 + x)⁺].
    struct Place {
        double Fraction = 0;
        bool Far = false;
    };
    std::vector<Place> places(lagsUs.size());
    std::vector<std::uint64_t> lags;
    lags.reserve(2 * lagsUs.size());
    // Example: T = 1 µs, d = 1, lag −0.3 µs gives s = −0.3, k0 = −1, x = 0.7, so lags 1 and 0 are
    // requested and R = U0²·(0.3·R_c(1) + 0.7·R_c(0)).
    for (std::size_t i = 0; i < lagsUs.size(); ++i) {
        if (!std::isfinite(lagsUs[i])) Refuse("a lag must be finite");
        const double s = lagsUs[i] / interval_;
        const double k0 = std::floor(s);
        // A far lag still pushes two placeholder lags so that lag i keeps slots 2i and 2i + 1; its
        // result stays 0.
        if (std::fabs(k0) >= FarthestLag) {
            places[i].Far = true;
            lags.push_back(0);
            lags.push_back(0);
            continue;
        }
        places[i].Fraction = s - k0;
        lags.push_back(static_cast<std::uint64_t>(std::fabs(k0)));
        lags.push_back(static_cast<std::uint64_t>(std::fabs(k0 + 1)));
    }
    // All lags go to the chain in one call, in pairs per requested lag.
    const std::vector<double> covariance = symbols_.Autocovariance(lags);
    const double d = signal_.DutyCycle;
    const double scale = signal_.Amplitude * signal_.Amplitude;
    std::vector<double> r(lagsUs.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (places[i].Far) continue;
        const double x = places[i].Fraction;
        r[i] = scale *
               (covariance[2 * i] * std::max(0.0, d - x) + covariance[2 * i + 1] * std::max(0.0, d - 1 + x));
    }
    return r;
}

double LineCodeSpectrum::ContinuousPower() const {
    return signal_.Amplitude * signal_.Amplitude * signal_.DutyCycle * symbols_.ContinuousPower();
}

double LineCodeSpectrum::LinePower() const {
    return signal_.Amplitude * signal_.Amplitude * signal_.DutyCycle * symbols_.LinePower();
}

double LineCodeSpectrum::TotalPower() const { return ContinuousPower() + LinePower(); }

std::vector<SpectralLine> LineCodeSpectrum::Lines(double maxFrequencyMHz, std::size_t maxCount) const {
    if (!std::isfinite(maxFrequencyMHz)) Refuse("the highest frequency of the lines must be finite");
    std::vector<SpectralLine> lines;
    const std::vector<SymbolLine>& symbolLines = symbols_.Lines();
    if (symbolLines.empty() || maxFrequencyMHz < 0) return lines;
    // The symbol lines lie at Cycles = r/d in [0, 1); the signal's at (k + r/d)/T,
    // of power U0²·d²·sinc²((k + r/d)·d)·c_r ≤ U0²·c_r/(π·(k + r/d))². Past the k
    // where that bound falls below the threshold no line is listed, which ends the walk
    // over the harmonics even where the pulse's nulls take every line (d = 1).
    const double threshold = 1e-12 * TotalPower();
    double strongest = 0;
    for (const SymbolLine& line : symbolLines) strongest = std::max(strongest, line.Power);
    const double u2 = signal_.Amplitude * signal_.Amplitude;
    // Since sinc² ≤ 1, the k = 0 bound is the largest any line can reach; if even it fails the
    // threshold (or the total power is 0 or NaN), nothing is listed.
    if (!(u2 * signal_.DutyCycle * signal_.DutyCycle * strongest > threshold)) return lines;
    // Solving U0²·c/(π·k)² = threshold for k gives the last harmonic whose bound can still pass.
    const double lastHarmonic = std::sqrt(u2 * strongest / threshold) / std::numbers::pi;
    for (double k = 0; k <= lastHarmonic && lines.size() < maxCount; ++k) {
        // Every line of harmonic k lies at or above k/T, so once that passes the limit no later
        // harmonic can contribute.
        if (k / interval_ > maxFrequencyMHz) break;
        for (const SymbolLine& line : symbolLines) {
            const double f = (k + line.Cycles) / interval_;
            if (f > maxFrequencyMHz || lines.size() == maxCount) break;
            const double g = PulseSpectrum(signal_, interval_, f) / interval_;
            const double power = g * g * line.Power;
            if (power > threshold) lines.push_back({f, power});
        }
    }
    return lines;
}

LineCodeSpectrumResult ComputeLineCodeSpectrum(const SignalParameters& signal, double symbolRateMHz,
                                               const LineCodeChartParameters& chart) {
    // At least one point is needed because back() and max_element below read an element.
    if (chart.Points == 0) Refuse("a chart needs at least one point");
    if (!std::isfinite(chart.FrequencyStep) || !(chart.FrequencyStep > 0))
        Refuse("the frequency step must be finite and positive");
    if (!std::isfinite(chart.LagStep) || !(chart.LagStep > 0))
        Refuse("the lag step must be finite and positive");
    const LineCodeSpectrum spectrum(signal, symbolRateMHz);
    const std::size_t m = chart.Points;
    const double interval = spectrum.SymbolIntervalUs();

    LineCodeSpectrumResult result;
    result.SymbolIntervalUs = interval;
    result.Frequencies.resize(m);
    result.Densities.resize(m);
    result.Lags.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
        // The step is in units of the symbol rate: a step of 0.01 at 2 MHz spaces points 0.02 MHz
        // apart.
        result.Frequencies[k] = double(k) * chart.FrequencyStep * symbolRateMHz;
        result.Densities[k] = spectrum.Density(result.Frequencies[k]);
        // The lags are centred on zero: five points, step 1, T = 0.5 µs give −1, −0.5, 0, 0.5 and
        // 1 µs.
        result.Lags[k] = (double(k) - double(m - 1) / 2) * chart.LagStep * interval;
    }
    result.Correlations = spectrum.Correlations(result.Lags);
    result.MaxDensity = *std::max_element(result.Densities.begin(), result.Densities.end());
    result.ContinuousPower = spectrum.ContinuousPower();
    result.LinePower = spectrum.LinePower();
    result.TotalPower = spectrum.TotalPower();
    result.RelativeDensities.resize(m);
    result.RelativeCorrelations.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
        // A zero maximum or zero continuous power yields zeros rather than a division by zero.
        result.RelativeDensities[k] = result.MaxDensity > 0 ? result.Densities[k] / result.MaxDensity : 0.0;
        result.RelativeCorrelations[k] =
            result.ContinuousPower > 0 ? result.Correlations[k] / result.ContinuousPower : 0.0;
    }
    // Lines are listed only up to the highest plotted frequency, and at most MaxListedLines of
    // them.
    result.Lines = spectrum.Lines(result.Frequencies.back(), MaxListedLines);
    return result;
}

}  // namespace model
