#pragma once
// Independent references for the impulse interference tests: equalisers with a closed-form
// impulse response, y = u ∗ e by quadrature in the time domain (never through the
// model's FFT), and a seeded simulation of the sum of impulses at one instant.

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "model/ImpulseNoise.h"

namespace impulse_reference {

inline double Sinc(double x) {
    return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

// The raised cosine of roll-off α at the rate R: H_α(f) and its pulse R·p_α(R·t),
// p_α(u) = (π/4)·sinc(u)·[sinc(αu − ½) + sinc(αu + ½)] (no 0/0 at |u| = 1/(2α)).
struct RaisedCosine {
    double Rate = 2.048;  // R, MHz
    double RollOff = 0.5;

    double BandEdge() const { return (1 + RollOff) * Rate / 2; }
    double Response(double f) const {
        const double x = std::fabs(f);
        if (x <= (1 - RollOff) * Rate / 2) return 1;
        if (x >= BandEdge()) return 0;
        return 0.5 * (1 - std::sin(std::numbers::pi * (x - Rate / 2) / (RollOff * Rate)));
    }
    double Impulse(double t) const {
        const double u = Rate * t;
        return Rate * std::numbers::pi / 4 * Sinc(u) * (Sinc(RollOff * u - 0.5) + Sinc(RollOff * u + 0.5));
    }
    model::EqualiserResponse Equaliser() const {
        model::EqualiserResponse e;
        const RaisedCosine self = *this;
        e.Value = [self](double f) { return model::Complex(self.Response(f)); };
        e.BandEdge = BandEdge();
        e.Breakpoints = {(1 - RollOff) * Rate / 2};
        return e;
    }
};

// The ideal low pass of bandwidth B: E = 1 below B, ½ at B; e(t) = 2B·sinc(2Bt).
struct IdealLowPass {
    double Band = 1;

    double Impulse(double t) const { return 2 * Band * Sinc(2 * Band * t); }
    model::EqualiserResponse Equaliser() const {
        model::EqualiserResponse e;
        const double band = Band;
        e.Value = [band](double f) { return model::Complex(f < band ? 1.0 : 0.5); };
        e.BandEdge = band;
        return e;
    }
};

// y(t) = ∫₀^∞ exp(−s/τ)·e(t − s) ds by 31-point Gauss–Kronrod on pieces of s a
// quarter µs long up to 46τ (exp(−46) < 1e-20): each piece is short against the
// period of e's highest frequency (0.65 µs at 1.536 MHz), so one rule is exact to
// rounding on it.
template <class Impulse>
double ConvolvedResponse(const Impulse& e, double tau, double t) {
    const double length = 46 * tau;
    double sum = 0;
    for (double a = 0; a < length; a += 0.25) {
        sum += boost::math::quadrature::gauss_kronrod<double, 31>::integrate(
            [&](double s) { return std::exp(-s / tau) * e.Impulse(t - s); }, a, std::min(length, a + 0.25),
            0);
    }
    return sum;
}

// y on a table over [start, start + (n − 1)·step], values between by cubic
// interpolation (within 1e-6 of the peak at a step of 0.02 µs for a band of 1.5 MHz),
// 0 outside.
struct ResponseTable {
    double Start = 0;
    double Step = 0;
    std::vector<double> Values;

    template <class Impulse>
    static ResponseTable Make(const Impulse& e, double tau, double start, double end, double step) {
        ResponseTable table;
        table.Start = start;
        table.Step = step;
        const auto count = static_cast<std::size_t>(std::ceil((end - start) / step)) + 1;
        table.Values.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            table.Values[i] = ConvolvedResponse(e, tau, start + static_cast<double>(i) * step);
        return table;
    }

    double At(double t) const {
        const double position = (t - Start) / Step;
        const auto last = static_cast<double>(Values.size() - 1);
        if (!(position >= 1 && position < last - 1)) {
            if (position < 0 || position > last) return 0;
            const auto i = static_cast<std::size_t>(std::min(position, last));
            return Values[i];
        }
        const auto i = static_cast<std::size_t>(position);
        const double x = position - static_cast<double>(i);
        const double p0 = Values[i - 1], p1 = Values[i], p2 = Values[i + 1], p3 = Values[i + 2];
        return -p0 * x * (x - 1) * (x - 2) / 6 + p1 * (x + 1) * (x - 1) * (x - 2) / 2 -
               p2 * (x + 1) * x * (x - 2) / 2 + p3 * (x + 1) * x * (x - 1) / 6;
    }
    double End() const { return Start + Step * static_cast<double>(Values.size() - 1); }
};

// The raised cosine of roll-off ½ at the E1 rate and τ = 0.244 µs (about T/2), the
// case the simulations share: y tabulated over [−20, 30] µs once per test program.
inline RaisedCosine SharedChannel() { return {2.048, 0.5}; }
inline constexpr double SharedTau = 0.244;
inline const ResponseTable& SharedTable() {
    static const ResponseTable table = ResponseTable::Make(SharedChannel(), SharedTau, -20, 30, 0.02);
    return table;
}

// One impulse amplitude times its sign, drawn as the source's laws say.
inline double DrawSignedAmplitude(const model::ImpulseSource& source, std::mt19937_64& random) {
    std::uniform_real_distribution<double> uniform(0, 1);
    double a = source.Amplitude;
    if (source.Law == model::ImpulseAmplitudeLaw::Exponential)
        a = -source.Amplitude * std::log1p(-uniform(random));
    if (source.Polarity == model::ImpulsePolarity::RandomSign && uniform(random) < 0.5) a = -a;
    return a;
}

// Z at one instant, independent draws: the impulses of [from, to] µs before it (a
// Poisson number, uniform in time) plus N(0, σn²).
inline std::vector<double> SimulateInstants(const model::ImpulseSource& source, const ResponseTable& y,
                                            double from, double to, double noiseDeviation, std::size_t draws,
                                            std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::poisson_distribution<int> count(source.RatePerSecond * 1e-6 * (to - from));
    std::uniform_real_distribution<double> when(from, to);
    std::normal_distribution<double> noise(0, 1);
    std::vector<double> z(draws);
    for (double& value : z) {
        double sum = 0;
        for (int k = count(random); k > 0; --k) {
            const double t = when(random);
            sum += DrawSignedAmplitude(source, random) * y.At(t);
        }
        value = sum + noiseDeviation * noise(random);
    }
    return z;
}

}  // namespace impulse_reference
