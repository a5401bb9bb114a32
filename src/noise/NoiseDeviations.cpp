#include "noise/NoiseDeviations.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/Errors.h"
#include "textdata/Arithmetic.h"
#include "textdata/NumberStream.h"

namespace {

// One unit in the last place below the single nearest to π: the value the
// calculator has always used, kept so the results stay comparable.
constexpr float Pi = 3.1415925f;
// The first roll-off: almost 0, but never 0, since the transition band divides by it.
constexpr float FirstRollOff = 0.00001f;
// F = 10^(0.05 × dB): the noise factor is taken as an amplitude ratio, 20 dB per decade.
constexpr double DecibelFactor = 0.05;
constexpr Extended Nyquist = 0.5L;

// The plain arithmetic's bound on a squared reciprocal response: at most 199 terms, each
// no larger than its gain, then stay below FLT_MAX / 1.28 however the 199
// single-precision additions round, so every conversion of a term or a sum to
// single is in range (beyond it the conversion is undefined in C++; the infinity
// it gives in practice would be caught at the root anyway).
constexpr Extended MaxPlainGain = FLT_MAX / 256;
// |0.05 x dB| up to this keeps 10^(0.05 x dB) a normal double below FLT_MAX: no
// report from Pow and no overflow when the noise factor is stored.
constexpr Extended MaxPlainDecibelExponent = 38;

// What every row of the sweep shares, both stored: the frequency step 1 / q and the
// noise factor.
struct RowInputs {
    float Df = 0;
    float NoiseFactor = 0;
};

// (1 / K_i)^2 by i. It depends on i alone, so a row computes it the first time any
// row reaches sample i and later rows take it from here: a K_i = 0 that no roll-off
// reaches is never looked at, and one that a roll-off reaches faults (or ends the
// plain run) at the same operation as if every row computed it afresh. The checked
// Pow of a single's reciprocal never reports (its square is a normal double, a NaN
// or 0), so nothing else changes with how often it runs.
struct GainTable {
    std::array<Extended, NoiseTableSize> Values{};
    std::int32_t Known = 0;
};

// Why the loops below are written once for both arithmetics, and what the plain one
// must rule out (each Vouches condition below, or what is known of the operands),
// so that its run is the checked run:
//   Div(1, q), Div(1, s): q, s >= 1.
//   Pow(10, 0.05 dB), StoreSingle: |0.05 dB| <= 38, so 10^y is in [1e-38, 1e38].
//   Div(1, K_i): K_i != 0. Pow(1 / K_i, 2): 1 / K_i of a finite nonzero single lies
//     in [2.9e-39, 7.2e44], its square is a normal double. A NaN K_i gives a NaN
//     gain, which fails the gain bound, as an infinite one cannot happen.
//   The comparisons: f and α are finite (q, s >= 1, α > 0 grows by 1 / s < 2).
//   Div(π, α): α >= 0.00001. Sin: the phase is finite. Pow(g, 2): g = (1 - sin) / 2
//     is 0 or at least 2^-54, so its square is 0 or a normal double.
//   StoreSingle of a term or Σ: the gain bound.
//   The product under the root: finite factors cannot overflow long double (2 x
//     FLT_MAX^7 is about 1e270, below DBL_MAX too); 0 x inf gives a NaN that the
//     following products keep. The root takes it only when it is a number in
//     [-0, DBL_MAX]: no DOMAIN report, no overflow when it is rounded to double.
//   StoreSingle of D_A: |D_A| <= FLT_MAX, checked before it is stored; a NaN fails.
//   The extremes: every D_A is a number.
// Each function returns nothing only when A cannot vouch; the checked arithmetic
// always returns or throws.

// The noise factor 10^(0.05 dB), stored.
template <class A>
std::optional<float> NoiseFactor(const NoiseParameters& parameters) {
    const Extended exponent = A::Mul(DecibelFactor, parameters.NoiseFactorDb);
    if (!A::Vouches(std::fabs(exponent) <= MaxPlainDecibelExponent)) return std::nullopt;
    return A::StoreSingle(A::Pow(10, exponent));
}

// One row of the sweep: D for the roll-off α (0 < α < 1), the response samples
// 1..q from the pass band into the transition band until the accumulated f reaches
// the stop band.
template <class A>
std::optional<float> RowDeviation(const NoiseParameters& parameters, const ChannelResponse& response,
                                  RowInputs inputs, GainTable& gains, float alpha) {
    // They depend on α alone; with 0 < α < 1 none of them can fault.
    const Extended passBandEdge = A::Mul(A::Sub(1, alpha), Nyquist);
    const Extended stopBandEdge = A::Mul(A::Add(1, alpha), Nyquist);
    const Extended phaseScale = A::Div(Pi, alpha);
    float sum = 0;
    float f = 0;
    std::int32_t known = gains.Known;  // kept in a register through the loop
    for (std::int32_t i = 1; i <= parameters.ResponseCount; ++i) {
        if (i > known) {
            const float k = response.Values[i];
            if (!A::Vouches(k != 0)) return std::nullopt;
            // Not a stored quantity: the squared reciprocal stays as Pow returned it.
            gains.Values[i] = A::Pow(A::Div(1, k), 2);
            if (!A::Vouches(gains.Values[i] <= MaxPlainGain)) return std::nullopt;
            known = i;
        }
        const Extended gain = gains.Values[i];
        float term;
        if (A::GreaterEq(passBandEdge, f)) {
            term = A::StoreSingle(gain);
        } else {
            const Extended phase = A::Mul(phaseScale, A::Sub(f, Nyquist));
            const Extended nyquistGain = A::Mul(Nyquist, A::Sub(1, A::Sin(phase)));
            term = A::StoreSingle(A::Mul(gain, A::Pow(nyquistGain, 2)));
        }
        sum = A::StoreSingle(A::Add(sum, term));
        f = A::StoreSingle(A::Add(f, inputs.Df));
        // The stop band is never visited; since α < 1 this test, not the bound q,
        // ends the loop.
        if (A::LessEq(stopBandEdge, f)) break;
    }
    gains.Known = known;

    // The product under the root is formed left to right, in this order.
    Extended power = A::Mul(sum, 2);
    power = A::Mul(power, inputs.Df);
    power = A::Mul(power, parameters.BoltzmannConstant);
    power = A::Mul(power, inputs.NoiseFactor);
    power = A::Mul(power, parameters.InputResistance);
    power = A::Mul(power, parameters.Temperature);
    power = A::Mul(power, parameters.BandScale);
    if (!A::Vouches(power >= 0 && power <= DBL_MAX)) return std::nullopt;
    const Extended value = A::Mul(A::Sqrt(power), parameters.ResultScale);
    if (!A::Vouches(std::fabs(value) <= FLT_MAX)) return std::nullopt;
    return A::StoreSingle(value);
}

template <class A>
std::optional<NoiseDeviations> Sweep(const NoiseParameters& parameters, const ChannelResponse& response) {
    const std::int32_t q = parameters.ResponseCount;
    const std::int32_t s = parameters.SweepCount;
    CheckResponseCount(q);
    CheckSweepCount(s);
    if (!A::Vouches(q != 0 && s != 0)) return std::nullopt;

    RowInputs inputs;
    inputs.Df = A::StoreSingle(A::Div(1, q));
    const float dAlpha = A::StoreSingle(A::Div(1, s));
    const std::optional<float> noiseFactor = NoiseFactor<A>(parameters);
    if (!noiseFactor) return std::nullopt;
    inputs.NoiseFactor = *noiseFactor;

    GainTable gains;
    float alpha = FirstRollOff;
    NoiseDeviations result;
    for (std::int32_t a = 1; a <= s; ++a) {
        const std::optional<float> value = RowDeviation<A>(parameters, response, inputs, gains, alpha);
        if (!value) return std::nullopt;
        result.Values[a] = *value;
        alpha = A::StoreSingle(A::Add(alpha, dAlpha));
    }

    // With s = 0 the division above has already faulted, so slot 1 is always a value.
    result.DeviationMax = result.Values[1];
    result.DeviationMin = result.Values[1];
    for (std::int32_t a = 2; a <= s; ++a) {
        const float value = result.Values[a];
        if (A::Greater(value, result.DeviationMax)) result.DeviationMax = value;
        if (A::Less(value, result.DeviationMin)) result.DeviationMin = value;
    }
    return result;
}

template <class A>
std::optional<float> SingleRow(const NoiseParameters& parameters, const ChannelResponse& response,
                               float alpha) {
    if (!A::Vouches(parameters.ResponseCount != 0)) return std::nullopt;
    RowInputs inputs;
    inputs.Df = A::StoreSingle(A::Div(1, parameters.ResponseCount));
    const std::optional<float> noiseFactor = NoiseFactor<A>(parameters);
    if (!noiseFactor) return std::nullopt;
    inputs.NoiseFactor = *noiseFactor;
    GainTable gains;
    return RowDeviation<A>(parameters, response, inputs, gains, alpha);
}

}  // namespace

NoiseDeviations ComputeNoiseDeviations(const NoiseParameters& parameters, const ChannelResponse& response) {
    if (std::optional<NoiseDeviations> plain = ComputeNoiseDeviationsPlain(parameters, response))
        return *plain;
    return ComputeNoiseDeviationsChecked(parameters, response);
}

std::optional<NoiseDeviations> ComputeNoiseDeviationsPlain(const NoiseParameters& parameters,
                                                           const ChannelResponse& response) {
    return Sweep<PlainArithmetic>(parameters, response);
}

NoiseDeviations ComputeNoiseDeviationsChecked(const NoiseParameters& parameters,
                                              const ChannelResponse& response) {
    return *Sweep<CheckedArithmetic>(parameters, response);
}

float NoiseDeviationAtRollOff(const NoiseParameters& parameters, const ChannelResponse& response,
                              float alpha) {
    if (!(alpha > 0 && alpha <= 1)) {
        throw Exception("Коэффициент скругления " + FormatFloat(alpha) + " вне интервала (0, 1]");
    }
    CheckResponseCount(parameters.ResponseCount);
    if (const std::optional<float> plain = SingleRow<PlainArithmetic>(parameters, response, alpha))
        return *plain;
    return *SingleRow<CheckedArithmetic>(parameters, response, alpha);
}
