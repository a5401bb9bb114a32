/*
 * Checks an impulse source (amplitude U, time constant τ, Poisson rate) and carries its
 * exponential impulse U·exp(−t/τ) through an equaliser E(f) to the decision instant.
 * ImpulseInterferenceAtDecision gives Campbell's moments: rate·E[A²]·∫y² and rate·E[A·s]·∫y. Here
 * ∫y² comes from adaptive Gauss–Kronrod quadrature of τ²|E|²/(1 + (2πfτ)²) over the band, and ∫y =
 * τ·E(0). InterferenceAtDecision samples y(t) itself: it lays τ/(1 + j2πfτ)·E(f) on a frequency
 * grid, takes one inverse real FFT, and attaches the same quadrature ∫y².
 */
#include "model/ImpulseNoise.h"

#include <algorithm>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "model/DecisionPulse.h"
#include "model/Fft.h"
#include "model/RaisedCosine.h"

namespace model {

namespace {

// Rates are given per second and times in µs, so 1000 impulses per second become 1e-3 per µs.
constexpr double MicrosecondsPerSecond = 1e6;
constexpr double QuadratureTolerance = 1e-11;
constexpr unsigned QuadratureDepth = 15;
// Caps the sample grid n = 2·Oversampling·bandPoints of InterferenceAtDecision.
constexpr std::size_t MaxInterferenceSamples = std::size_t{1} << 24;

bool Finite(double x) { return std::isfinite(x); }

// Breakpoints strictly inside (0, B) ensure that, with 0 and B added, every quadrature piece has
// positive width.
void CheckEqualiser(const EqualiserResponse& equaliser) {
    if (!equaliser.Value) throw std::invalid_argument("EqualiserResponse: no response to evaluate");
    if (!(Finite(equaliser.BandEdge) && equaliser.BandEdge > 0))
        throw std::invalid_argument("EqualiserResponse: the band edge must be a positive number of MHz");
    for (const double f : equaliser.Breakpoints)
        if (!(f > 0 && f < equaliser.BandEdge))
            throw std::invalid_argument("EqualiserResponse: a breakpoint lies outside the band (0, B)");
}

// Every evaluation of E(f) goes through here, so a non-finite value throws and names its
// frequency.
Complex EqualiserAt(const EqualiserResponse& equaliser, double frequencyMHz) {
    const Complex e = equaliser.Value(frequencyMHz);
    if (!(Finite(e.real()) && Finite(e.imag())))
        throw std::invalid_argument("EqualiserResponse: a value of E(f) is not finite at f = " +
                                    std::to_string(frequencyMHz) + " MHz");
    return e;
}

// 2∫₀^B τ²|E|²/(1 + (2πfτ)²) df piece by piece between the breakpoints; the error
// estimates of the pieces add. An equaliser that undoes a cable grows like
// exp(k·√(πf)), whose √f at 0 an adaptive rule would chase down to its last level:
// the first piece is taken in u = √f, where it is smooth. Each piece's tolerance is
// relative to the whole integral, not to the piece: a transition band far narrower
// than the band holds values whose last digits are rounding (f − R/2 of two close
// numbers), and no rule reaches 1e-11 of such a piece's own value.
struct SquareIntegralResult {
    double Value = 0;
    double Error = 0;
};

SquareIntegralResult SquareIntegralOverBand(double tau, const EqualiserResponse& equaliser) {
    using Rule = boost::math::quadrature::gauss_kronrod<double, 31>;
    // For breakpoints {3} and B = 5 the pieces are [0, 3] and [3, 5]; a breakpoint repeated in the
    // list is kept once.
    std::vector<double> edges = equaliser.Breakpoints;
    edges.push_back(0);
    edges.push_back(equaliser.BandEdge);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const double omegaTau = 2 * std::numbers::pi * tau;
    const auto integrand = [&](double f) {
        const double x = omegaTau * f;
        return tau * tau * std::norm(EqualiserAt(equaliser, f)) / (1 + x * x);
    };
    // Substitutes f = u², df = 2u·du, over u from 0 to √edges[1].
    const auto inRoot = [&](double u) { return 2 * u * integrand(u * u); };
    const auto piece = [&](std::size_t i, unsigned depth, double tolerance, double* error) {
        if (i == 0) return Rule::integrate(inRoot, 0.0, std::sqrt(edges[1]), depth, tolerance, error);
        return Rule::integrate(integrand, edges[i], edges[i + 1], depth, tolerance, error);
    };
    const std::size_t pieces = edges.size() - 1;
    std::vector<double> first(pieces);
    double total = 0;
    // Depth 0 gives one Kronrod estimate per piece, used only to find each piece's share of the
    // total.
    for (std::size_t i = 0; i < pieces; ++i)
        total += std::fabs(first[i] = piece(i, 0, QuadratureTolerance, nullptr));
    SquareIntegralResult result;
    for (std::size_t i = 0; i < pieces; ++i) {
        double error = 0;
        const double share = std::fabs(first[i]) / total;
        // A piece holding 1e-4 of the total is asked for 1e-11/1e-4 = 1e-7 of its own value, i.e.
        // 1e-11 of the whole. The tolerance is capped at 1e-3, which also applies when the share
        // is not positive.
        const double tolerance = share > 0 ? std::min(1e-3, QuadratureTolerance / share) : 1e-3;
        result.Value += piece(i, QuadratureDepth, tolerance, &error);
        result.Error += error;
    }
    // The integrand is even in f, so doubling the integral over [0, B] gives the integral over
    // both signs of frequency, ∫y² dt by Parseval.
    result.Value *= 2;
    result.Error *= 2;
    return result;
}

}  // namespace

void CheckImpulseSource(const ImpulseSource& source) {
    if (!(Finite(source.Amplitude) && source.Amplitude > 0))
        throw std::invalid_argument("ImpulseSource: the amplitude must be a positive number of volts");
    if (!(Finite(source.TimeConstant) && source.TimeConstant > 0))
        throw std::invalid_argument("ImpulseSource: the time constant must be a positive number of µs");
    if (!(Finite(source.RatePerSecond) && source.RatePerSecond >= 0))
        throw std::invalid_argument("ImpulseSource: the rate must be a number of impulses per second ≥ 0");
    // Any value other than the two named enumerators is rejected.
    if (source.Polarity != ImpulsePolarity::OneSign && source.Polarity != ImpulsePolarity::RandomSign)
        throw std::invalid_argument("ImpulseSource: the polarity must be 1 (one sign) or 2 (random)");
    if (source.Law != ImpulseAmplitudeLaw::Fixed && source.Law != ImpulseAmplitudeLaw::Exponential)
        throw std::invalid_argument("ImpulseSource: the amplitude law must be 1 (fixed) or 2 (exponential)");
}

double ImpulseRatePerMicrosecond(const ImpulseSource& source) {
    CheckImpulseSource(source);
    return source.RatePerSecond / MicrosecondsPerSecond;
}

double MeanImpulseAmplitude(const ImpulseSource& source) {
    CheckImpulseSource(source);
    return source.Amplitude;
}

double MeanSignedImpulseAmplitude(const ImpulseSource& source) {
    CheckImpulseSource(source);
    // With a random sign E[s] = 0, so A·s has mean 0. With one sign the mean is U for both laws,
    // since the exponential law here has mean U.
    return source.Polarity == ImpulsePolarity::OneSign ? source.Amplitude : 0.0;
}

double MeanSquareImpulseAmplitude(const ImpulseSource& source) {
    CheckImpulseSource(source);
    const double square = source.Amplitude * source.Amplitude;
    // E[A²] of an exponential law with mean U is its variance U² plus U².
    return source.Law == ImpulseAmplitudeLaw::Exponential ? 2 * square : square;
}

double MeanImpulseEnergy(const ImpulseSource& source) {
    // ∫(A·exp(−t/τ))² dt = A²·τ/2, averaged over A.
    return MeanSquareImpulseAmplitude(source) * source.TimeConstant / 2;
}

double ImpulseWaveform(const ImpulseSource& source, double timeUs) {
    CheckImpulseSource(source);
    // The impulse starts at t = 0; earlier times and NaN give 0.
    if (!(timeUs >= 0)) return 0;
    return source.Amplitude * std::exp(-timeUs / source.TimeConstant);
}

Complex ImpulseSpectrum(const ImpulseSource& source, double frequencyMHz) {
    CheckImpulseSource(source);
    const double tau = source.TimeConstant;
    // The Fourier transform of U·exp(−t/τ) for t ≥ 0, namely Uτ/(1 + j2πfτ).
    return source.Amplitude * tau / Complex(1, 2 * std::numbers::pi * frequencyMHz * tau);
}

double ImpulseSpectrumMagnitude(const ImpulseSource& source, double frequencyMHz) {
    CheckImpulseSource(source);
    const double x = 2 * std::numbers::pi * frequencyMHz * source.TimeConstant;
    // Only the shape |1/(1 + j2πfτ)| is returned, which is 1 at f = 0; the factor Uτ is left out.
    return 1 / std::sqrt(1 + x * x);
}

EqualiserResponse PulseEqualiser(const DecisionPulse& pulse) {
    EqualiserResponse equaliser;
    // The lambda holds pulse by reference, so the returned response must not outlive pulse.
    equaliser.Value = [&pulse](double frequencyMHz) { return pulse.Equaliser(frequencyMHz); };
    const double rate = pulse.Link().SymbolRate;
    equaliser.BandEdge = StopBandEdge(rate, pulse.Alpha());
    const double passBand = PassBandEdge(rate, pulse.Alpha());
    // A pass band edge of 0 is left out because breakpoints must lie in (0, B).
    if (passBand > 0) equaliser.Breakpoints.push_back(passBand);
    return equaliser;
}

ImpulseInterferenceMoments ImpulseInterferenceAtDecision(const ImpulseSource& source,
                                                         const EqualiserResponse& equaliser) {
    CheckImpulseSource(source);
    CheckEqualiser(equaliser);
    ImpulseInterferenceMoments moments;
    const SquareIntegralResult square = SquareIntegralOverBand(source.TimeConstant, equaliser);
    moments.SquareIntegral = square.Value;
    moments.SquareIntegralError = square.Error;
    // ∫y dt is the spectrum at f = 0, τ·E(0); only its real part is kept.
    moments.Integral = source.TimeConstant * EqualiserAt(equaliser, 0).real();
    const double rate = ImpulseRatePerMicrosecond(source);
    moments.Variance = rate * MeanSquareImpulseAmplitude(source) * moments.SquareIntegral;
    moments.Deviation = std::sqrt(moments.Variance);
    moments.MeanShift = rate * MeanSignedImpulseAmplitude(source) * moments.Integral;
    return moments;
}

SampledInterference InterferenceAtDecision(double timeConstant, const EqualiserResponse& equaliser,
                                           const InterferenceGridOptions& options) {
    if (!(Finite(timeConstant) && timeConstant > 0))
        throw std::invalid_argument(
            "InterferenceAtDecision: the time constant must be a positive number of µs");
    CheckEqualiser(equaliser);
    if (options.BandPoints == 0 || options.Oversampling == 0)
        throw std::invalid_argument("InterferenceAtDecision: the grid needs band points and oversampling");
    const double band = equaliser.BandEdge;
    // The period K/B must hold the exponential's own decay many times over: y decays
    // no faster than u does.
    std::size_t bandPoints = NextPowerOfTwo(options.BandPoints);
    // Doubles K until K ≥ 64·τ·B, making the period K/B at least 64τ. For τ = 0.5 µs and B = 2
    // MHz, K reaches at least 64 and the period at least 32 µs.
    while (static_cast<double>(bandPoints) < 64 * timeConstant * band && bandPoints < MaxInterferenceSamples)
        bandPoints *= 2;
    // Checked before n is formed, so 2·Oversampling·bandPoints cannot exceed the cap.
    if (bandPoints > MaxInterferenceSamples / (2 * options.Oversampling))
        throw std::invalid_argument("InterferenceAtDecision: the grid would exceed 2^24 samples");
    // n samples over the period 1/Δf = K/B give Δt = 1/(2·Oversampling·B).
    const std::size_t n = 2 * options.Oversampling * bandPoints;
    const double frequencyStep = band / static_cast<double>(bandPoints);

    // Bins above k = K stay zero, so y is band-limited to B.
    std::vector<Complex> spectrum(n / 2 + 1, Complex(0));
    const double omegaTau = 2 * std::numbers::pi * timeConstant;
    for (std::size_t k = 0; k <= bandPoints; ++k) {
        // k·B/K, exact at both ends of the band.
        const double f = k == bandPoints ? band : static_cast<double>(k) * frequencyStep;
        spectrum[k] = timeConstant / Complex(1, omegaTau * f) * EqualiserAt(equaliser, f);
    }
    // The DC bin of a real signal's spectrum must be real.
    spectrum[0] = Complex(spectrum[0].real(), 0);
    // y_m = Σ_k Y_k·exp(j2πkm/n)·Δf over both signs of k: n·Δf times the inverse
    // transform, whose 1/n the sum does not have.
    std::vector<double> periodic = InverseRealFft(spectrum, n);
    const double scale = static_cast<double>(n) * frequencyStep;

    SampledInterference y;
    y.Step = 1 / (static_cast<double>(n) * frequencyStep);
    // Starting at −(n/2)·Δt centres the samples on the decision instant t = 0.
    y.StartTime = -static_cast<double>(n / 2) * y.Step;
    y.Samples.resize(n);
    // Index m of the periodic transform is t = m·Δt for m < n/2 and (m − n)·Δt beyond.
    for (std::size_t i = 0; i < n; ++i) y.Samples[i] = scale * periodic[(i + n / 2) % n];
    // Taken from the DC bin, not from the sum of the samples.
    y.Integral = spectrum[0].real();  // τ·E(0)
    y.BandLimited = true;
    // The exact ∫y² from quadrature, not the grid's Σy²·Δt; ImpulseDistribution reports their
    // difference as GridSquareMismatch.
    y.SquareIntegral = SquareIntegralOverBand(timeConstant, equaliser).Value;
    return y;
}

}  // namespace model
