#pragma once
// The deviation sweep: the noise at the input of the decision device for each
// roll-off of a raised-cosine channel.

#include <array>
#include <optional>

#include "noise/NoiseInputs.h"

// D_1..D_s in slots 1..s; slot 0 unused.
using DeviationTable = std::array<float, NoiseTableSize>;

// What ComputeNoiseDeviations hands to the report and the text chart.
struct NoiseDeviations {
    DeviationTable Values{};
    float DeviationMax = 0;
    float DeviationMin = 0;
};

// Computes D_A for the roll-off steps A = 1..SweepCount from the thermal noise
// factors of `parameters` and K_1..K_ResponseCount of `response`; changes neither.
//
// Precision: every formula is evaluated in long double and rounded to single
// precision only where it is stored into df, dα, F, α, f, Σ, a term or D_A; the
// arguments of Pow, Sin and Sqrt are rounded to double. The frequency f and the
// roll-off α are accumulated by single-precision additions, never recomputed, so
// D_A carries their rounding (every K_i = 1, q = 100, s = 10 and unit factors give
// D_1 = 1.00283, D_10 = 0.886001).
//
// Faults (thrown at the operation that faults, nothing after it runs):
//   ResponseCount = 0 or SweepCount = 0, or K_i = 0 for a sample in use: EZeroDivide;
//   a term, Σ or D_A beyond the single range: EOverflow;
//   a negative product under the root: "sqrt: DOMAIN error" is reported once per
//   roll-off step and D_A is NaN; with SweepCount >= 2 the search for the extremes
//   then throws EInvalidOp, with SweepCount = 1 both extremes are that NaN.
// ResponseCount or SweepCount outside 0..199 throws the range Exception of
// NoiseInputs.h before anything is computed.
//
// The sweep runs first in plain long double arithmetic (ComputeNoiseDeviationsPlain);
// only when that cannot vouch for its result is it run again from the start with
// every operation checked (ComputeNoiseDeviationsChecked), so the results, the
// reports and the faults are always those of the checked sweep. Both are the one
// loop, written once over its arithmetic (textdata/Arithmetic.h).
NoiseDeviations ComputeNoiseDeviations(const NoiseParameters& parameters, const ChannelResponse& response);

// The sweep with every operation checked, as described above: the definition of
// every result, report and fault.
NoiseDeviations ComputeNoiseDeviationsChecked(const NoiseParameters& parameters,
                                              const ChannelResponse& response);

// The same sweep in plain long double arithmetic, bit for bit the checked one's
// result, or nothing when a fault or a math error report could have happened
// (a zero count; a response value that a roll-off reaches being 0, not a number,
// or so small that the sum could leave the single range; a product under the root
// that is negative, infinite or not a number; a D_A beyond the single range; a
// noise factor beyond 10^±38 or not a number). It never reports and throws only
// the range Exception of the counts.
std::optional<NoiseDeviations> ComputeNoiseDeviationsPlain(const NoiseParameters& parameters,
                                                           const ChannelResponse& response);

// One row of the sweep: the deviation D for the single roll-off `alpha`, computed
// as the sweep computes a row (the same operations in the same order, the same
// rounding, plain when that can vouch and checked otherwise), so that for the
// roll-off α_A the sweep reaches by its single-precision additions it gives D_A bit
// for bit. For the suite's calculators that need the thermal noise at a roll-off
// off the sweep. Units as D_A (the result scale times volts). SweepCount is not used.
//
// Faults are the sweep's for that row: ResponseCount = 0 or a used K_i = 0:
// EZeroDivide; a term, Σ or D beyond the single range: EOverflow; a negative product
// under the root: "sqrt: DOMAIN error" is reported and D is NaN; a noise factor
// beyond the double range: "pow: OVERFLOW error" is reported. ResponseCount outside
// 0..199 throws the range Exception of NoiseInputs.h, and alpha not in the open
// interval (0, 1] (or not a number) throws Exception, both before anything is
// computed.
float NoiseDeviationAtRollOff(const NoiseParameters& parameters, const ChannelResponse& response,
                              float alpha);
