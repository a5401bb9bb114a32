// The line code's energy spectrum and correlation function against closed forms
// (the powers, AMI, the sinc² of polar NRZ and its lines, the triangles of AMI at
// p = ½), against a second computation of R(τ) by inverse FFT of S(f), and
// against a Welch periodogram of the encoders of tests/support.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "model/Fft.h"
#include "model/LineCodeSpectrum.h"
#include "support/LineCodeSimulation.h"

namespace {

using model::LineCode;
using model::LineCodeSpectrum;
constexpr double Pi = std::numbers::pi;
// G.703 for E1: 2.37 V, half-width pulses, 2.048 Mbaud.
constexpr double Amplitude = 2.37;
constexpr double Rate = 2.048;
constexpr double Interval = 1 / Rate;

model::SignalParameters Signal(LineCode code, double p, double dutyCycle = 0.5) {
    model::SignalParameters signal;
    signal.Code = code;
    signal.Amplitude = Amplitude;
    signal.DutyCycle = dutyCycle;
    signal.MarkProbability = p;
    return signal;
}

double Sinc2(double x) { return x == 0 ? 1.0 : std::pow(std::sin(Pi * x) / (Pi * x), 2); }

const char* Name(LineCode code) {
    switch (code) {
        case LineCode::PolarNrz:
            return "polar NRZ";
        case LineCode::Ami:
            return "AMI";
        case LineCode::Hdb3:
            return "HDB3";
    }
    return "?";
}

struct CodeCase {
    LineCode Code;
    double P;
};
const CodeCase Codes[] = {{LineCode::PolarNrz, 0.5}, {LineCode::PolarNrz, 0.3}, {LineCode::Ami, 0.5},
                          {LineCode::Ami, 0.3},      {LineCode::Hdb3, 0.5},     {LineCode::Hdb3, 0.3},
                          {LineCode::Hdb3, 0.7}};

// S folded into one band of width F = K/T: Σ_n S(f + n·F). With K·d whole, the
// pulse's sin² and S_a repeat from image to image, so S(f + nF)·(f + nF)² is the
// same for every n and Σ_n 1/(f + nF)² = π²/(F·sin(πf/F))² sums the images.
double FoldedDensity(const LineCodeSpectrum& s, double f, double band) {
    if (f == 0) return s.Density(0);
    const double x = Pi * f / band;
    return s.Density(f) * (x / std::sin(x)) * (x / std::sin(x));
}

// ∫S df over both signs of f = R(0) = U0²·d times p for AMI, 4p(1 − p) for polar
// NRZ (whose lines carry U0²·d·(2p − 1)², the rest), P(a ≠ 0) of the chain's
// stationary law for HDB3; the integral by Gauss–Kronrod over the folded band.
TEST(LineCodeSpectrumTest, PowerOfTheSpectrumIsTheCorrelationAtZeroAndTheClosedForm) {
    for (const CodeCase& c : Codes) {
        for (const double d : {0.5, 1.0}) {
            SCOPED_TRACE(testing::Message() << Name(c.Code) << ", p " << c.P << ", d " << d);
            const LineCodeSpectrum s(Signal(c.Code, c.P, d), Rate);
            const double scale = Amplitude * Amplitude * d;
            double continuous = 0;
            double lines = 0;
            switch (c.Code) {
                case LineCode::PolarNrz:
                    continuous = scale * 4 * c.P * (1 - c.P);
                    lines = scale * (2 * c.P - 1) * (2 * c.P - 1);
                    break;
                case LineCode::Ami:
                    continuous = scale * c.P;
                    break;
                case LineCode::Hdb3:
                    continuous =
                        scale *
                        (1 -
                         model::SymbolLevelProbabilities(model::MakeSymbolChain(LineCode::Hdb3, c.P)).Zero);
                    break;
            }
            const double band = 2 / (d * Interval);  // K·d = 2
            const double integral =
                2 * boost::math::quadrature::gauss_kronrod<double, 61>::integrate(
                        [&](double f) { return FoldedDensity(s, f, band); }, 0.0, band / 2, 15, 1e-13);
            EXPECT_NEAR(integral, continuous, 1e-12 * continuous);
            EXPECT_NEAR(s.Correlations(std::vector<double>{0.0})[0], continuous, 1e-13 * continuous);
            EXPECT_NEAR(s.ContinuousPower(), continuous, 1e-13 * continuous);
            EXPECT_NEAR(s.LinePower(), lines, 1e-13 * scale);
            EXPECT_NEAR(s.TotalPower(), continuous + lines, 1e-13 * scale);
        }
    }
}

// AMI: S(f) = |G(f)|²/T·2p(1 − p)(1 − cos θ)/(1 + r² − 2r·cos θ); nulls at 0 and 1/T.
TEST(LineCodeSpectrumTest, AmiFollowsTheClosedFormWithNullsAtZeroAndTheSymbolRate) {
    for (const double p : {0.5, 0.3}) {
        SCOPED_TRACE(p);
        const LineCodeSpectrum s(Signal(LineCode::Ami, p), Rate);
        const double r = 1 - 2 * p;
        double largest = 0;
        for (int i = -100; i <= 100; ++i) {
            const double f = i * 0.03 * Rate;
            const double theta = 2 * Pi * f * Interval;
            const double closed = Amplitude * Amplitude * 0.25 * Interval * Sinc2(0.5 * f * Interval) * 2 *
                                  p * (1 - p) * (1 - std::cos(theta)) / (1 + r * r - 2 * r * std::cos(theta));
            EXPECT_NEAR(s.Density(f), closed, 1e-14) << f;
            largest = std::max(largest, closed);
        }
        EXPECT_LE(s.Density(0), 1e-15 * largest);
        EXPECT_LE(s.Density(Rate), 1e-15 * largest);
        EXPECT_LE(s.Density(-Rate), 1e-15 * largest);
        EXPECT_TRUE(s.Lines(100 * Rate, 100).empty());
    }
}

// Polar NRZ: S(f) = U0²·d²·T·sinc²(f·d·T)·4p(1 − p), lines (2p − 1)²·U0²·d²·sinc²(k·d)
// at f = k/T, none at the pulse's nulls (every even k for d = ½).
TEST(LineCodeSpectrumTest, PolarNrzHasTheSincSquaredShapeAndLinesAtTheSymbolRate) {
    const double p = 0.2;
    for (const double d : {0.5, 0.25}) {
        SCOPED_TRACE(d);
        const LineCodeSpectrum s(Signal(LineCode::PolarNrz, p, d), Rate);
        for (int i = -100; i <= 100; ++i) {
            const double f = i * 0.07 * Rate;
            const double closed =
                Amplitude * Amplitude * d * d * Interval * Sinc2(f * d * Interval) * 4 * p * (1 - p);
            EXPECT_NEAR(s.Density(f), closed, 1e-15 * Amplitude * Amplitude) << f;
        }
        const double mean2 = (2 * p - 1) * (2 * p - 1);
        const std::vector<model::SpectralLine> lines = s.Lines(20.5 * Rate, 1000);
        std::vector<model::SpectralLine> expected;
        for (int k = 0; k <= 20; ++k)
            if (k == 0 || std::fmod(k * d, 1.0) != 0)
                expected.push_back({k * Rate, mean2 * Amplitude * Amplitude * d * d * Sinc2(k * d)});
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].FrequencyMHz, expected[i].FrequencyMHz, 1e-12) << i;
            EXPECT_NEAR(lines[i].Power, expected[i].Power, 1e-15) << i;
        }
        EXPECT_EQ(s.Lines(20.5 * Rate, 3).size(), 3u);
    }
    // Full-width pulses put every line but the mean's at a null; the walk over the
    // harmonics must still end, however high the band.
    const LineCodeSpectrum full(Signal(LineCode::PolarNrz, p, 1.0), Rate);
    const std::vector<model::SpectralLine> lines = full.Lines(1e12, 1000);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].FrequencyMHz, 0.0);
}

// R(τ) by the triangles against the inverse FFT of S sampled over one folded band
// of K = 4 samples per symbol interval and 1024 symbol intervals long (τ step
// T/4): the FFT's only error is the aliasing of R from 1024·T away, below 1e-7 of
// R(0). Every code at half-width pulses, two of them at d = ¼ and 1 too.
TEST(LineCodeSpectrumTest, TriangleCorrelationMatchesTheInverseFft) {
    constexpr std::size_t PerSymbol = 4;
    constexpr std::size_t Symbols = 1024;
    constexpr std::size_t N = PerSymbol * Symbols;
    struct Case {
        CodeCase Code;
        double D;
    };
    std::vector<Case> cases;
    for (const CodeCase& c : Codes) cases.push_back({c, 0.5});
    for (const double d : {0.25, 1.0}) {
        cases.push_back({{LineCode::PolarNrz, 0.3}, d});
        cases.push_back({{LineCode::Hdb3, 0.5}, d});
    }
    for (const Case& row : cases) {
        const CodeCase& c = row.Code;
        const double d = row.D;
        SCOPED_TRACE(testing::Message() << Name(c.Code) << ", p " << c.P << ", d " << d);
        const LineCodeSpectrum s(Signal(c.Code, c.P, d), Rate);
        const double band = PerSymbol / Interval;
        std::vector<model::Complex> folded(N / 2 + 1);
        for (std::size_t k = 0; k <= N / 2; ++k)
            folded[k] = FoldedDensity(s, double(k) * band / double(N), band);
        const std::vector<double> x = model::InverseRealFft(folded, N);
        // Lags within ±40 symbol intervals, both signs.
        std::vector<double> lags;
        std::vector<double> byFft;
        for (long m = -40 * long(PerSymbol); m <= 40 * long(PerSymbol); ++m) {
            lags.push_back(double(m) * Interval / PerSymbol);
            byFft.push_back(band * x[static_cast<std::size_t>((m + long(N)) % long(N))]);
        }
        const std::vector<double> r = s.Correlations(lags);
        const double r0 = s.ContinuousPower();
        for (std::size_t i = 0; i < lags.size(); ++i) EXPECT_NEAR(r[i], byFft[i], 1e-6 * r0) << lags[i];
    }
}

// AMI at p = ½: R_c(0) = ½, R_c(±1) = −¼ and nothing further, so
// R(τ) = U0²·[½·(d − |τ|/T)⁺ − ¼·(d − |τ/T − 1|)⁺ − ¼·(d − |τ/T + 1|)⁺].
TEST(LineCodeSpectrumTest, AmiCorrelationIsThreeTriangles) {
    const double d = 0.5;
    const LineCodeSpectrum s(Signal(LineCode::Ami, 0.5, d), Rate);
    std::vector<double> lags;
    for (int i = -40; i <= 40; ++i) lags.push_back(i * 0.05 * Interval);
    lags.push_back(1e6 * Interval);
    const std::vector<double> r = s.Correlations(lags);
    const auto triangle = [&](double x) { return std::max(0.0, d - std::fabs(x)); };
    for (std::size_t i = 0; i < lags.size(); ++i) {
        const double t = lags[i] / Interval;
        const double closed =
            Amplitude * Amplitude * (0.5 * triangle(t) - 0.25 * triangle(t - 1) - 0.25 * triangle(t + 1));
        EXPECT_NEAR(r[i], closed, 1e-14) << t;
    }
    EXPECT_THROW(s.Correlations(std::vector<double>{std::numeric_limits<double>::infinity()}),
                 std::invalid_argument);
}

// A radix-2 transform of n points (a power of two) in place on plain arrays: the
// test's own, cheap even in the sanitizer build, where the Welch estimate below
// takes half a million of them.
class SmallFft {
public:
    explicit SmallFft(std::size_t n) : n_(n), reversed_(n), cos_(n / 2), sin_(n / 2) {
        std::size_t bits = 0;
        while ((std::size_t{1} << bits) < n) ++bits;
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t r = 0;
            for (std::size_t b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
            reversed_[i] = r;
        }
        for (std::size_t k = 0; k < n / 2; ++k) {
            cos_[k] = std::cos(2 * Pi * double(k) / double(n));
            sin_[k] = -std::sin(2 * Pi * double(k) / double(n));
        }
    }

    // X_k = Σ x_m·exp(−2πi·km/n), x = re + i·im.
    void Transform(double* re, double* im) const {
        const std::size_t* reversed = reversed_.data();
        const double* cosines = cos_.data();
        const double* sines = sin_.data();
        for (std::size_t i = 0; i < n_; ++i) {
            const std::size_t r = reversed[i];
            if (r > i) {
                std::swap(re[i], re[r]);
                std::swap(im[i], im[r]);
            }
        }
        for (std::size_t half = 1; half < n_; half *= 2) {
            const std::size_t stride = n_ / (2 * half);
            for (std::size_t start = 0; start < n_; start += 2 * half) {
                for (std::size_t k = 0; k < half; ++k) {
                    const double c = cosines[k * stride];
                    const double s = sines[k * stride];
                    double* ar = re + start + k;
                    double* ai = im + start + k;
                    const double br = ar[half] * c - ai[half] * s;
                    const double bi = ar[half] * s + ai[half] * c;
                    ar[half] = *ar - br;
                    ai[half] = *ai - bi;
                    *ar += br;
                    *ai += bi;
                }
            }
        }
    }

private:
    std::size_t n_;
    std::vector<std::size_t> reversed_;
    std::vector<double> cos_;
    std::vector<double> sin_;
};

TEST(LineCodeSpectrumTest, SmallFftOfTheWelchTestIsTheDft) {
    const SmallFft fft(64);
    std::vector<double> re(64);
    std::vector<double> im(64);
    for (std::size_t m = 0; m < 64; ++m) {
        re[m] = std::sin(0.3 * double(m * m));
        im[m] = std::cos(1.7 * double(m));
    }
    const std::vector<double> x = re;
    const std::vector<double> y = im;
    fft.Transform(re.data(), im.data());
    for (std::size_t k = 0; k < 64; ++k) {
        double dr = 0;
        double di = 0;
        for (std::size_t m = 0; m < 64; ++m) {
            const double angle = -2 * Pi * double(k * m % 64) / 64;
            dr += x[m] * std::cos(angle) - y[m] * std::sin(angle);
            di += x[m] * std::sin(angle) + y[m] * std::cos(angle);
        }
        EXPECT_NEAR(re[k], dr, 1e-12) << k;
        EXPECT_NEAR(im[k], di, 1e-12) << k;
    }
}

// A Welch periodogram (segments of 64 symbols, Hann window, half overlap, 32767
// segments) of 2^20 symbols from the encoders estimates S_a; times |G|²/T it must
// lie within 3 % of max S of the exact spectrum from 0 to 2/T (the main lobe of
// half-width pulses). The estimate's own scatter is about 0.6 % of the local S
// (0.8 % at 0 and 1/(2T)); the worst of these six runs is 1.2 % of max S. Two
// segments go through one complex transform, x + i·y, whose |X_k|² + |X_{n−k}|²
// is twice the sum of their periodograms at k.
TEST(LineCodeSpectrumTest, WelchPeriodogramOfTheEncoderAgreesWithTheExactSpectrum) {
    constexpr std::size_t Count = 1 << 20;
    constexpr std::size_t Segment = 64;
    const SmallFft fft(Segment);
    std::vector<double> window(Segment);
    double windowPower = 0;
    for (std::size_t n = 0; n < Segment; ++n) {
        window[n] = 0.5 - 0.5 * std::cos(2 * Pi * double(n) / Segment);
        windowPower += window[n] * window[n];
    }
    const CodeCase cases[] = {{LineCode::PolarNrz, 0.5}, {LineCode::PolarNrz, 0.3}, {LineCode::Ami, 0.5},
                              {LineCode::Ami, 0.3},      {LineCode::Hdb3, 0.5},     {LineCode::Hdb3, 0.3}};
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.Code) << ", p " << c.P);
        const std::vector<int> a = testsupport::SimulateLineCode(c.Code, Count, c.P, 41);
        double mean = 0;
        for (std::size_t n = 0; n < Count; ++n) mean += a.data()[n];
        mean /= Count;
        std::vector<std::size_t> starts;
        for (std::size_t start = 0; start + Segment <= Count; start += Segment / 2) starts.push_back(start);
        std::vector<double> estimate(Segment / 2 + 1, 0.0);
        std::vector<double> re(Segment);
        std::vector<double> im(Segment);
        // Plain arrays in the loop: it runs 2^21 times, unoptimised in the sanitizer build.
        const int* symbols = a.data();
        const double* w = window.data();
        double* x = re.data();
        double* y = im.data();
        double* sum = estimate.data();
        for (std::size_t i = 0; i < starts.size(); i += 2) {
            const int* first = symbols + starts[i];
            const bool pair = i + 1 < starts.size();
            const int* second = symbols + (pair ? starts[i + 1] : 0);
            for (std::size_t n = 0; n < Segment; ++n) {
                x[n] = (first[n] - mean) * w[n];
                y[n] = pair ? (second[n] - mean) * w[n] : 0.0;
            }
            fft.Transform(x, y);
            for (std::size_t j = 0; j <= Segment / 2; ++j) {
                const std::size_t mirror = (Segment - j) % Segment;
                sum[j] += (x[j] * x[j] + y[j] * y[j] + x[mirror] * x[mirror] + y[mirror] * y[mirror]) / 2;
            }
        }
        for (double& value : estimate) value /= double(starts.size()) * windowPower;

        const LineCodeSpectrum s(Signal(c.Code, c.P), Rate);
        double largest = 0;
        double worst = 0;
        for (std::size_t j = 0; j <= 2 * Segment; ++j) {
            const double f = double(j) / (Segment * Interval);
            const double g = model::PulseSpectrum(Signal(c.Code, c.P), Interval, f);
            const std::size_t bin = std::min(j % Segment, Segment - j % Segment);
            const double exact = s.Density(f);
            largest = std::max(largest, exact);
            worst = std::max(worst, std::fabs(exact - g * g / Interval * estimate[bin]));
        }
        EXPECT_LE(worst, 0.03 * largest);
    }
}

// The demo's charts: 49 points, f step 0.04·R, τ step 0.1·T.
TEST(LineCodeSpectrumTest, ChartsOfTheCalculatorLieOnTheirGrids) {
    const model::LineCodeChartParameters chart{49, 0.04, 0.1};
    for (const CodeCase& c : Codes) {
        SCOPED_TRACE(testing::Message() << Name(c.Code) << ", p " << c.P);
        const model::LineCodeSpectrumResult result =
            model::ComputeLineCodeSpectrum(Signal(c.Code, c.P), Rate, chart);
        const LineCodeSpectrum s(Signal(c.Code, c.P), Rate);
        ASSERT_EQ(result.Frequencies.size(), 49u);
        ASSERT_EQ(result.Lags.size(), 49u);
        EXPECT_EQ(result.SymbolIntervalUs, Interval);
        for (std::size_t k = 0; k < 49; ++k) {
            EXPECT_NEAR(result.Frequencies[k], double(k) * 0.04 * Rate, 1e-13);
            EXPECT_NEAR(result.Lags[k], (double(k) - 24) * 0.1 * Interval, 1e-13);
            EXPECT_DOUBLE_EQ(result.Densities[k], s.Density(result.Frequencies[k]));
            EXPECT_GE(result.RelativeDensities[k], 0.0);
            EXPECT_LE(result.RelativeDensities[k], 1.0);
            // R is even in τ, and the grid symmetric about 0.
            EXPECT_NEAR(result.Correlations[k], result.Correlations[48 - k], 1e-15);
        }
        EXPECT_EQ(*std::max_element(result.RelativeDensities.begin(), result.RelativeDensities.end()), 1.0);
        EXPECT_EQ(result.RelativeCorrelations[24], 1.0);
        EXPECT_NEAR(result.Correlations[24], result.ContinuousPower, 1e-15);
        EXPECT_NEAR(result.TotalPower, result.ContinuousPower + result.LinePower, 1e-15);
        // Lines up to f_M = 1.92·R: polar NRZ at p ≠ ½ at 0 and R; none elsewhere.
        if (c.Code == LineCode::PolarNrz && c.P != 0.5) {
            ASSERT_EQ(result.Lines.size(), 2u);
            const double line0 = (2 * c.P - 1) * (2 * c.P - 1) * Amplitude * Amplitude * 0.25;
            EXPECT_NEAR(result.Lines[0].Power, line0, 1e-15);
            EXPECT_NEAR(result.Lines[1].FrequencyMHz, Rate, 1e-13);
            EXPECT_NEAR(result.Lines[1].Power, line0 * 4 / (Pi * Pi), 1e-15);
        } else {
            EXPECT_TRUE(result.Lines.empty());
        }
    }
    // AMI sampled only at its nulls: all zero, not NaN.
    const auto nulls = model::ComputeLineCodeSpectrum(Signal(LineCode::Ami, 0.5), Rate,
                                                      model::LineCodeChartParameters{3, 1.0, 0.1});
    for (const double value : nulls.RelativeDensities) EXPECT_EQ(value, 0.0);
}

TEST(LineCodeSpectrumTest, BadParametersAreRefused) {
    struct Case {
        const char* Name;
        model::SignalParameters Signal;
        double Rate;
        model::LineCodeChartParameters Chart;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const model::LineCodeChartParameters chart{49, 0.04, 0.1};
    const model::SignalParameters good = Signal(LineCode::Hdb3, 0.5);
    model::SignalParameters zeroDuty = good;
    zeroDuty.DutyCycle = 0;
    model::SignalParameters wideDuty = good;
    wideDuty.DutyCycle = 1.5;
    model::SignalParameters infiniteAmplitude = good;
    infiniteAmplitude.Amplitude = inf;
    model::SignalParameters certainMark = good;
    certainMark.MarkProbability = 1;
    const Case cases[] = {
        {"duty cycle 0", zeroDuty, Rate, chart},
        {"duty cycle 1.5", wideDuty, Rate, chart},
        {"infinite amplitude", infiniteAmplitude, Rate, chart},
        {"mark probability 1", certainMark, Rate, chart},
        {"rate 0", good, 0, chart},
        {"rate NaN", good, nan, chart},
        {"no points", good, Rate, {0, 0.04, 0.1}},
        {"frequency step 0", good, Rate, {49, 0, 0.1}},
        {"frequency step infinite", good, Rate, {49, inf, 0.1}},
        {"lag step negative", good, Rate, {49, 0.04, -0.1}},
        {"lag step NaN", good, Rate, {49, 0.04, nan}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(model::ComputeLineCodeSpectrum(c.Signal, c.Rate, c.Chart), std::invalid_argument)
            << c.Name;
}

}  // namespace
