#include "model/DecisionPulse.h"

#include <Eigen/Dense>
#include <algorithm>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/tools/minima.hpp>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "core/Errors.h"
#include "model/Fft.h"
#include "model/RaisedCosine.h"

namespace model {

namespace {

constexpr double Pi = std::numbers::pi;
// Grid samples are taken as converged when doubling the window moves none of those
// wanted by more than this share of U0·d: far below the 1e-6 the results promise.
constexpr double WindowTolerance = 1e-7;
constexpr std::size_t FirstWindowSymbols = 1024;
// The most the section as laid and the equaliser's nominal one may differ in loss at
// half the symbol rate.
constexpr double MostMismatchDb = 100;
// The most samples a transform may take; a pulse whose tail needs more is refused.
constexpr std::size_t MostTransformSamples = std::size_t{1} << 21;
// The coarse grid the peak is first looked for on: ±8 T at T/8.
constexpr int PeakSearchSymbols = 8;
constexpr int PeakSearchSamplesPerSymbol = 8;

// exp(+k·sqrt(j·2πf)): the inverse of the cable's response, computed directly
// rather than as 1/H_L, which would underflow first.
Complex InverseCableResponse(double k, double frequencyMHz) { return 1.0 / CableResponse(k, frequencyMHz); }

using Gauss = boost::math::quadrature::gauss<double, 20>;

// ∫ f over [a, b] by composite 20-point Gauss–Legendre on `panels` equal panels.
template <class F>
Complex GaussLegendre(const F& f, double a, double b, int panels) {
    const auto& abscissa = Gauss::abscissa();
    const auto& weights = Gauss::weights();
    const double width = (b - a) / panels;
    Complex sum = 0;
    for (int p = 0; p < panels; ++p) {
        const double middle = a + (p + 0.5) * width;
        const double half = width / 2;
        for (std::size_t i = 0; i < abscissa.size(); ++i) {
            const double x = abscissa[i] * half;
            if (x == 0) {
                sum += weights[i] * half * f(middle);
            } else {
                sum += weights[i] * half * (f(middle - x) + f(middle + x));
            }
        }
    }
    return sum;
}

// Σ_{i≥1} (a + i·w)^(−3/2) for a + w > 0: w^(−3/2)·ζ(3/2, 1 + a/w), the Hurwitz zeta
// by its first ten terms and Euler–Maclaurin for the rest (relative error < 1e-12).
// Every sample of a pulse takes one, so the powers are square roots and divisions
// (a few times faster than pow, within two units in the last place of it).
double AliasSum(double a, double w) {
    const auto minusThreeHalves = [](double x) { return 1 / (x * std::sqrt(x)); };
    const double q = 1 + a / w;
    constexpr int Terms = 10;
    double sum = 0;
    for (int i = 0; i < Terms; ++i) sum += minusThreeHalves(q + i);
    const double z = q + Terms;
    const double rootZ = std::sqrt(z);
    const double z2 = z * z;
    sum += 2 / rootZ + 0.5 / (z * rootZ) + 0.125 / (z2 * rootZ) - (1.5 * 2.5 * 3.5 / 720) / (z2 * z2 * rootZ);
    return sum * minusThreeHalves(w);
}

// y(start + m/period), m = 0 … count − 1 (periodic in m), for the Hermitian spectrum
// Y that is 0 for |f| ≥ band: Y shifted to start, sampled at f_j = j·period/count,
// folded onto one period and inverted by FFT. Poisson's sum makes this exact but for
// the time aliases y(t + i·W), i ≠ 0, W = count/period, which the window makes
// small. A section of cable left unequalised gives y a slow tail c·t^(−3/2) for
// t → +∞ (from the square root of its exponent at f = 0; `tail` is c): its aliases
// are known and taken off, so the window need only hold the faster tails.
template <class Spectrum>
std::vector<double> SampledTransform(const Spectrum& spectrumOf, double band, double startUs, double period,
                                     std::size_t count, double tail) {
    const double step = period / static_cast<double>(count);
    std::vector<Complex> spectrum(count / 2 + 1, 0.0);
    // exp(j2π·f_j·start) by rotation from bin to bin: no sine per bin, and the error
    // piled up over a million bins stays near 1e-10.
    const Complex turn = std::polar(1.0, 2 * Pi * step * startUs);
    Complex shift = 1;
    for (std::size_t j = 0; j < spectrum.size(); ++j, shift *= turn) {
        const double f = static_cast<double>(j) * step;
        Complex value = 0;
        // "≤": with a roll-off too small to move the band edge off R/2 in double, the
        // edge is where the gain is ½, and that sample counts.
        if (f <= band) value += spectrumOf(f) * shift;
        // The image from the period below reaches [0, period/2] only when the band is
        // wider than half the period.
        const double image = f - period;
        if (-image <= band) value += spectrumOf(image) * shift * std::polar(1.0, -2 * Pi * period * startUs);
        spectrum[j] = value;
    }
    std::vector<double> samples = InverseRealFft(spectrum, count);
    const double window = static_cast<double>(count) / period;
    const auto n = static_cast<long>(count);
    for (long m = 0; m < n; ++m) {
        double& value = samples[static_cast<std::size_t>(m)];
        value *= period;
        if (tail == 0) continue;
        // The sample stands for the time of its index taken in [−count/2, count/2).
        const long centred = m < n / 2 ? m : m - n;
        const double t = startUs + static_cast<double>(centred) / period;
        value -= tail * AliasSum(t, window);
    }
    return samples;
}

[[noreturn]] void ThrowNotConverged() {
    throw Exception(
        "Импульс на входе решающего устройства не рассчитывается с нужной точностью: его хвост длиннее " +
        std::to_string(MostTransformSamples) +
        " отсчетов (слишком велико расхождение длины участка и номинальной длины корректора?)");
}

}  // namespace

DecisionPulse::DecisionPulse(const LinkParameters& link, double alpha) : link_(link), alpha_(alpha) {
    CheckLink(link);
    if (!(alpha > 0 && alpha <= 1))
        throw std::invalid_argument("DecisionPulse: the roll-off is outside (0, 1]");
    period_ = link.SymbolInterval();
    scale_ = link.Signal.Amplitude * link.Signal.DutyCycle;
    // Beyond this the equaliser lifts the band edge by so many orders of magnitude
    // that the pulse is its own ringing, and no window holds its tail.
    const double mismatchDb = std::fabs(link.CableK - link.NominalK) * std::sqrt(Pi * link.SymbolRate / 2) *
                              20 * std::numbers::log10e;
    if (mismatchDb > MostMismatchDb) {
        throw Exception("Затухание участка и номинального участка корректора на полутактовой частоте " +
                        std::string("различаются на ") +
                        std::to_string(static_cast<int>(std::lround(mismatchDb))) +
                        " дБ: импульс на входе решающего устройства рассчитывается при разнице не больше " +
                        std::to_string(static_cast<int>(MostMismatchDb)) + " дБ");
    }
    peakTime_ = FindPeak();
    samplingTime_ = peakTime_ + link.PhaseError * period_;
    SolveTaps();
    h0_ = Samples(0)[0];
}

Complex DecisionPulse::AnalogueEqualiser(double frequencyMHz) const {
    const double shape = RaisedCosineGain(frequencyMHz, link_.SymbolRate, alpha_);
    if (shape == 0) return 0;
    const double pulse = Sinc(frequencyMHz * link_.Signal.DutyCycle * period_);
    return shape / pulse * InverseCableResponse(link_.NominalK, frequencyMHz);
}

Complex DecisionPulse::Transversal(double frequencyMHz) const {
    if (taps_.empty()) return 1;
    const long half = static_cast<long>(taps_.size() / 2);
    Complex sum = 0;
    for (long k = -half; k <= half; ++k)
        sum += taps_[static_cast<std::size_t>(k + half)] *
               std::polar(1.0, -2 * Pi * frequencyMHz * static_cast<double>(k) * period_);
    return sum;
}

Complex DecisionPulse::Spectrum(double frequencyMHz) const {
    return PreSpectrum(frequencyMHz) * Transversal(frequencyMHz);
}

// G·H_L·E_α = U0·d·T·H_α·H_L/H_Lnom: the pulse's sinc cancels against the
// equaliser's, and the cables' responses meet in one exponent.
Complex DecisionPulse::PreSpectrum(double frequencyMHz) const {
    const double shape = RaisedCosineGain(frequencyMHz, link_.SymbolRate, alpha_);
    if (shape == 0) return 0;
    return scale_ * period_ * shape * CableResponse(link_.CableK - link_.NominalK, frequencyMHz);
}

DecisionPulse::PeriodicSamples DecisionPulse::PreSamples(double startUs, int samplesPerSymbol,
                                                         std::size_t count) const {
    const auto spectrum = [this](double f) { return PreSpectrum(f); };
    // U0·d·T·exp(−Δk·sqrt(j2πf)) ≈ U0·d·T·(1 − Δk·sqrt(j2πf)) at f → 0, and
    // −sqrt(j2πf) is the transform of t^(−3/2)/(2·sqrt(π)), t > 0.
    const double tail = scale_ * period_ * (link_.CableK - link_.NominalK) / (2 * std::sqrt(Pi));
    return PeriodicSamples{SampledTransform(spectrum, StopBandEdge(link_.SymbolRate, alpha_), startUs,
                                            samplesPerSymbol * link_.SymbolRate, count, tail)};
}

DecisionPulse::PeriodicSamples DecisionPulse::ConvergedPreSamples(double startUs, int samplesPerSymbol,
                                                                  long reach) const {
    std::size_t symbols = FirstWindowSymbols;
    while (symbols < static_cast<std::size_t>(4 * (reach + samplesPerSymbol)) / samplesPerSymbol)
        symbols *= 2;
    PeriodicSamples previous = PreSamples(startUs, samplesPerSymbol, symbols * samplesPerSymbol);
    for (;;) {
        symbols *= 2;
        PeriodicSamples next = PreSamples(startUs, samplesPerSymbol, symbols * samplesPerSymbol);
        double change = 0;
        for (long m = -reach; m <= reach; ++m) change = std::max(change, std::fabs(next[m] - previous[m]));

        if (change <= WindowTolerance * scale_) return next;
        if (symbols * samplesPerSymbol >= MostTransformSamples) ThrowNotConverged();
        previous = std::move(next);
    }
}

// The largest sample of a coarse grid around t = 0, then Brent's method on the
// direct Fourier sum between its neighbours.
double DecisionPulse::FindPeak() const {
    const double step = period_ / PeakSearchSamplesPerSymbol;
    const long reach = PeakSearchSymbols * PeakSearchSamplesPerSymbol;
    const PeriodicSamples grid = PreSamples(0, PeakSearchSamplesPerSymbol, 64 * PeakSearchSamplesPerSymbol);
    long best = 0;
    for (long m = -reach; m <= reach; ++m)
        if (grid[m] > grid[best]) best = m;
    const double centre = static_cast<double>(best) * step;
    const auto negative = [this](double t) { return -ValueBeforeTaps(t); };
    const auto found = boost::math::tools::brent_find_minima(negative, centre - step, centre + step, 40);
    return found.first;
}

void DecisionPulse::SolveTaps() {
    const long half = link_.Taps == 0 ? 0 : (link_.Taps - 1) / 2;
    samplingReach_ = MaxSampleSpan + 2 * half;
    atSampling_ = ConvergedPreSamples(samplingTime_, 1, samplingReach_);
    // Samples below the negligible share count as 0 here as after the taps, so the
    // reference case's taps are exactly the identity; the forced samples are
    // computed from these same values.
    const double peak = atSampling_[0];
    for (double& value : atSampling_.Values)
        if (std::fabs(value) <= NegligibleSampleShare * std::fabs(peak)) value = 0;
    if (link_.Taps == 0) return;
    const PeriodicSamples& pre = atSampling_;
    const auto sample = [&pre](long m) { return pre[m]; };
    const auto n = static_cast<Eigen::Index>(link_.Taps);
    Eigen::MatrixXd system(n, n);
    Eigen::VectorXd right = Eigen::VectorXd::Zero(n);
    for (long row = -half; row <= half; ++row)
        for (long k = -half; k <= half; ++k) system(row + half, k + half) = sample(row - k);
    right(half) = peak;
    const Eigen::VectorXd taps = system.fullPivLu().solve(right);
    if (!taps.allFinite() || !(system * taps).isApprox(right, 1e-9)) {
        throw Exception("Трансверсальный корректор не рассчитывается: система уравнений вырождена");
    }
    taps_.assign(taps.data(), taps.data() + n);
}

std::vector<double> DecisionPulse::Samples(int span, double offsetUs) const {
    const long half = static_cast<long>(taps_.size() / 2);
    const PeriodicSamples pre = offsetUs == 0 && span + half <= samplingReach_
                                    ? atSampling_
                                    : ConvergedPreSamples(samplingTime_ + offsetUs, 1, span + half);
    std::vector<double> samples(static_cast<std::size_t>(2 * span + 1));
    for (long n = -span; n <= span; ++n) {
        double value = 0;
        if (taps_.empty()) {
            value = pre[n];
        } else {
            for (long k = -half; k <= half; ++k)
                value += taps_[static_cast<std::size_t>(k + half)] * pre[n - k];
        }
        samples[static_cast<std::size_t>(n + span)] = value;
    }
    return samples;
}

std::vector<double> DecisionPulse::IsiSamples(int span) const {
    std::vector<double> samples = Samples(span);
    for (double& value : samples)
        if (std::fabs(value) <= NegligibleSampleShare * std::fabs(h0_)) value = 0;
    samples[static_cast<std::size_t>(span)] = h0_;
    return samples;
}

std::vector<double> DecisionPulse::Grid(double startUs, int samplesPerSymbol, int count) const {
    if (samplesPerSymbol < 2)
        throw std::invalid_argument("DecisionPulse::Grid: fewer than two samples per T");
    const long half = static_cast<long>(taps_.size() / 2);
    const PeriodicSamples pre =
        ConvergedPreSamples(startUs, samplesPerSymbol, count + half * samplesPerSymbol);
    std::vector<double> values(static_cast<std::size_t>(std::max(count, 0)));
    for (long m = 0; m < count; ++m) {
        double value = 0;
        if (taps_.empty()) {
            value = pre[m];
        } else {
            for (long k = -half; k <= half; ++k)
                value += taps_[static_cast<std::size_t>(k + half)] * pre[m - k * samplesPerSymbol];
        }
        values[static_cast<std::size_t>(m)] = value;
    }
    return values;
}

std::vector<double> DecisionPulse::EqualiserGrid(double startUs, int samplesPerSymbol, int count) const {
    if (samplesPerSymbol < 2)
        throw std::invalid_argument("DecisionPulse::EqualiserGrid: fewer than two samples per T");
    const double band = StopBandEdge(link_.SymbolRate, alpha_);
    const auto response = [this](double f) { return Equaliser(f); };
    // The response has no tail to alias but the transition band's: a window of
    // 1024 T at least, doubled while the samples still move.
    std::size_t symbols = FirstWindowSymbols;
    while (symbols * samplesPerSymbol < static_cast<std::size_t>(4 * count)) symbols *= 2;
    // exp(+k_nom·sqrt(j2πf)): the tail −k_nom/(2·sqrt(π))·t^(−3/2), times C(0).
    const double tail = -link_.NominalK / (2 * std::sqrt(Pi)) * Transversal(0).real();
    PeriodicSamples previous{SampledTransform(response, band, startUs, samplesPerSymbol * link_.SymbolRate,
                                              symbols * samplesPerSymbol, tail)};
    for (;;) {
        symbols *= 2;
        PeriodicSamples next{SampledTransform(response, band, startUs, samplesPerSymbol * link_.SymbolRate,
                                              symbols * samplesPerSymbol, tail)};
        double change = 0, largest = 0;
        for (long m = 0; m < count; ++m) {
            change = std::max(change, std::fabs(next[m] - previous[m]));
            largest = std::max(largest, std::fabs(next[m]));
        }
        if (symbols * samplesPerSymbol >= MostTransformSamples && change > WindowTolerance * largest)
            ThrowNotConverged();
        if (change <= WindowTolerance * largest) {
            std::vector<double> values(static_cast<std::size_t>(std::max(count, 0)));
            for (long m = 0; m < count; ++m) values[static_cast<std::size_t>(m)] = next[m];
            return values;
        }
        previous = std::move(next);
    }
}

// 2·Re ∫₀^B X(f)·exp(j2πft) df, X being Hermitian. On [0, a] the substitution
// f = a·s² takes the square root of the cables' exponent out of the integrand;
// the panels follow the oscillation of exp(j2πft).
double DecisionPulse::ValueBeforeTaps(double timeUs) const {
    const double rate = link_.SymbolRate;
    const double band = StopBandEdge(rate, alpha_);
    const double pass = PassBandEdge(rate, alpha_);
    const double split = pass > 0 ? pass : band / 8;
    const double t = timeUs;
    const auto low = [this, split, t](double s) {
        const double f = split * s * s;
        return PreSpectrum(f) * std::polar(1.0, 2 * Pi * f * t) * (2 * split * s);
    };
    const auto high = [this, t](double f) { return PreSpectrum(f) * std::polar(1.0, 2 * Pi * f * t); };
    const int lowPanels = 2 + static_cast<int>(std::ceil(4 * split * std::fabs(t)));
    const int highPanels = 2 + static_cast<int>(std::ceil(2 * (band - split) * std::fabs(t)));
    const Complex integral =
        GaussLegendre(low, 0, 1, lowPanels) + GaussLegendre(high, split, band, highPanels);
    return 2 * integral.real();
}

double DecisionPulse::Value(double timeUs) const {
    if (taps_.empty()) return ValueBeforeTaps(timeUs);
    const long half = static_cast<long>(taps_.size() / 2);
    double value = 0;
    for (long k = -half; k <= half; ++k)
        value += taps_[static_cast<std::size_t>(k + half)] *
                 ValueBeforeTaps(timeUs - static_cast<double>(k) * period_);
    return value;
}

}  // namespace model
