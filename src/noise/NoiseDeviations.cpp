#include "noise/NoiseDeviations.h"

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

}  // namespace

NoiseDeviations ComputeNoiseDeviations(const NoiseParameters& parameters, const ChannelResponse& response) {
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
