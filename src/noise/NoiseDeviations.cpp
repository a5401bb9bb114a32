#include "noise/NoiseDeviations.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "textdata/Numeric.h"

namespace {

// One unit in the last place below the single nearest to π: the value the
// calculator has always used, kept so the results stay comparable.
constexpr float Pi = 3.1415925f;
// The first roll-off: almost 0, but never 0, since the transition band divides by it.
constexpr float FirstRollOff = 0.00001f;
// F = 10^(0.05 × dB): the noise factor is taken as an amplitude ratio, 20 dB per decade.
constexpr double DecibelFactor = 0.05;
constexpr Extended Nyquist = 0.5L;

// The plain sweep's bound on a squared reciprocal response: at most 199 terms, each
// no larger than its gain, then stay below FLT_MAX / 1.28 however the 199
// single-precision additions round, so every conversion of a term or a sum to
// single is in range (beyond it the conversion is undefined in C++; the infinity
// it gives in practice would be caught at the root anyway).
constexpr Extended MaxPlainGain = FLT_MAX / 256;
// |0.05 x dB| up to this keeps 10^(0.05 x dB) a normal double below FLT_MAX: no
// report from Pow and no overflow when the noise factor is stored.
constexpr Extended MaxPlainDecibelExponent = 38;

}  // namespace

NoiseDeviations ComputeNoiseDeviations(const NoiseParameters& parameters, const ChannelResponse& response) {
    if (std::optional<NoiseDeviations> plain = ComputeNoiseDeviationsPlain(parameters, response))
        return *plain;
    return ComputeNoiseDeviationsChecked(parameters, response);
}

// Each operation below is the plain counterpart of one in ComputeNoiseDeviationsChecked,
// in the same order and on the same types, so it rounds the same; the checked
// helpers add nothing to an operation that cannot fault. What can fault or report
// there is ruled out here before it happens, or found afterwards in a value that
// only a fault or a report could have made:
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
// (1 / K_i)^2 depends on i alone, so it is computed once, the first time a roll-off
// reaches sample i: a K_i = 0 that no roll-off reaches is never looked at, one that
// a roll-off reaches ends the plain sweep, and the checked one then faults there.
std::optional<NoiseDeviations> ComputeNoiseDeviationsPlain(const NoiseParameters& parameters,
                                                           const ChannelResponse& response) {
    const std::int32_t q = parameters.ResponseCount;
    const std::int32_t s = parameters.SweepCount;
    CheckResponseCount(q);
    CheckSweepCount(s);
    if (q == 0 || s == 0) return std::nullopt;

    const float df = static_cast<float>(1.0L / q);
    const float dAlpha = static_cast<float>(1.0L / s);
    const Extended decibelExponent = static_cast<Extended>(DecibelFactor) * parameters.NoiseFactorDb;
    if (!(std::fabs(decibelExponent) <= MaxPlainDecibelExponent)) return std::nullopt;
    const float noiseFactor = StoreSingle(Pow(10, decibelExponent));
    // The compiler would turn pow(x, 2.0) into x * x, which rounds differently for
    // about 0.1 % of doubles; an exponent it cannot see keeps the call.
    volatile double hiddenTwo = 2;
    const double two = hiddenTwo;

    std::array<Extended, NoiseTableSize> gains{};
    std::int32_t gainsKnown = 0;
    float alpha = FirstRollOff;
    NoiseDeviations result;
    for (std::int32_t a = 1; a <= s; ++a) {
        const Extended passBandEdge = (1 - static_cast<Extended>(alpha)) * Nyquist;
        const Extended stopBandEdge = (1 + static_cast<Extended>(alpha)) * Nyquist;
        const Extended phaseScale = static_cast<Extended>(Pi) / alpha;
        float sum = 0;
        float f = 0;
        for (std::int32_t i = 1; i <= q; ++i) {
            if (i > gainsKnown) {
                const float k = response.Values[i];
                if (k == 0) return std::nullopt;
                gains[i] = std::pow(static_cast<double>(1 / static_cast<Extended>(k)), two);
                if (!(gains[i] <= MaxPlainGain)) return std::nullopt;
                gainsKnown = i;
            }
            const Extended gain = gains[i];
            float term;
            if (passBandEdge >= f) {
                term = static_cast<float>(gain);
            } else {
                const Extended phase = phaseScale * (f - Nyquist);
                const Extended nyquistGain =
                    Nyquist * (1 - static_cast<Extended>(std::sin(static_cast<double>(phase))));
                term = static_cast<float>(gain * std::pow(static_cast<double>(nyquistGain), two));
            }
            sum = static_cast<float>(sum + static_cast<Extended>(term));
            f = static_cast<float>(f + static_cast<Extended>(df));
            if (stopBandEdge <= f) break;
        }
        alpha = static_cast<float>(alpha + static_cast<Extended>(dAlpha));

        Extended power = static_cast<Extended>(sum) * 2;
        power *= df;
        power *= parameters.BoltzmannConstant;
        power *= noiseFactor;
        power *= parameters.InputResistance;
        power *= parameters.Temperature;
        power *= parameters.BandScale;
        if (!(power >= 0 && power <= DBL_MAX)) return std::nullopt;
        const Extended value =
            std::sqrt(static_cast<double>(power)) * static_cast<Extended>(parameters.ResultScale);
        if (!(std::fabs(value) <= FLT_MAX)) return std::nullopt;
        result.Values[a] = static_cast<float>(value);
    }

    result.DeviationMax = result.Values[1];
    result.DeviationMin = result.Values[1];
    for (std::int32_t a = 2; a <= s; ++a) {
        const float value = result.Values[a];
        if (value > result.DeviationMax) result.DeviationMax = value;
        if (value < result.DeviationMin) result.DeviationMin = value;
    }
    return result;
}

NoiseDeviations ComputeNoiseDeviationsChecked(const NoiseParameters& parameters,
                                              const ChannelResponse& response) {
    const std::int32_t q = parameters.ResponseCount;
    const std::int32_t s = parameters.SweepCount;
    CheckResponseCount(q);
    CheckSweepCount(s);

    const float df = StoreSingle(Div(1, q));
    const float dAlpha = StoreSingle(Div(1, s));
    const float noiseFactor = StoreSingle(Pow(10, Mul(DecibelFactor, parameters.NoiseFactorDb)));
    float alpha = FirstRollOff;

    NoiseDeviations result;
    for (std::int32_t a = 1; a <= s; ++a) {
        float sum = 0;
        float f = 0;
        for (std::int32_t i = 1; i <= q; ++i) {
            // Not a stored quantity: the squared reciprocal stays as Pow returned it.
            const Extended gain = Pow(Div(1, response.Values[i]), 2);
            float term;
            if (GreaterEq(Mul(Sub(1, alpha), Nyquist), f)) {
                term = StoreSingle(gain);
            } else {
                const Extended phase = Mul(Div(Pi, alpha), Sub(f, Nyquist));
                const Extended nyquistGain = Mul(Nyquist, Sub(1, Sin(phase)));
                term = StoreSingle(Mul(gain, Pow(nyquistGain, 2)));
            }
            sum = StoreSingle(Add(sum, term));
            f = StoreSingle(Add(f, df));
            // The stop band is never visited; since α < 1 this test, not the bound
            // q, ends the loop.
            if (LessEq(Mul(Add(1, alpha), Nyquist), f)) break;
        }
        alpha = StoreSingle(Add(alpha, dAlpha));

        // The product under the root is formed left to right, in this order.
        Extended power = Mul(sum, 2);
        power = Mul(power, df);
        power = Mul(power, parameters.BoltzmannConstant);
        power = Mul(power, noiseFactor);
        power = Mul(power, parameters.InputResistance);
        power = Mul(power, parameters.Temperature);
        power = Mul(power, parameters.BandScale);
        result.Values[a] = StoreSingle(Mul(Sqrt(power), parameters.ResultScale));
    }

    // With s = 0 the division above has already faulted, so slot 1 is always a value.
    result.DeviationMax = result.Values[1];
    result.DeviationMin = result.Values[1];
    for (std::int32_t a = 2; a <= s; ++a) {
        const float value = result.Values[a];
        if (Greater(value, result.DeviationMax)) result.DeviationMax = value;
        if (Less(value, result.DeviationMin)) result.DeviationMin = value;
    }
    return result;
}
