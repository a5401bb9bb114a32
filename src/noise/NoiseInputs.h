#pragma once
// The two input files of the noise command: the noise parameter file the user
// prepares and the channel response that calculator 11 (quellin-medium) leaves.

#include <array>
#include <cstdint>
#include <filesystem>

class NumberInputStream;

// Every table of the noise analysis has 200 slots, slot 0 unused, so a count of
// response values or roll-off steps never exceeds this.
inline constexpr std::int32_t NoiseTableSize = 200;
inline constexpr std::int32_t NoiseMaxCount = NoiseTableSize - 1;

// The twelve values of "input_app_2.txt", in file order.
struct NoiseParameters {
    std::int32_t ResponseCount = 0;    // q, number of response values to read
    std::int32_t CanvasScaleX = 0;     // x step of the noise chart data file
    std::int32_t SweepCount = 0;       // s, number of roll-off steps
    std::int32_t ChartRowStep = 1;     // the text chart prints every n-th line
    std::int32_t ChartColumnStep = 1;  // ... and every n-th column
    float ResultScale = 0;
    float BoltzmannConstant = 0;
    float NoiseFactorDb = 0;  // decibels as read; the computation converts it
    float InputResistance = 0;
    float Temperature = 0;
    float BandScale = 0;
    float ChartLevelScale = 0;
};

using ResponseTable = std::array<float, NoiseTableSize>;

// What "output_app_11_dachx.txt" holds: two lead values nobody uses, then K_1..K_q
// in slots 1..q of Values.
struct ChannelResponse {
    float LeadValue1 = 0;
    float LeadValue2 = 0;
    ResponseTable Values{};
};

// Reads "input_app_2.txt" from `folder` (the working directory when empty): five
// integers, then seven floats, separated by any white space; anything after the
// twelfth is not read.
// Each field is checked as soon as it is read, so no unread or out-of-range value
// ever leaves this function:
//   - the file does not open: throws Exception naming the file;
//   - the file ends early, or where a field stands is something that is not a
//     number of its kind (an integer beyond 32 bits included, or a token only
//     partly a number, such as "1,5" or "100.5" for an integer, except for the
//     twelfth, after which nothing is read): throws Exception naming the file, the
//     field, what was found (the end of the file or the token written there) and
//     what the field accepts;
//   - ResponseCount or SweepCount outside 0..NoiseMaxCount, ChartRowStep or
//     ChartColumnStep below 1: throws Exception naming the file, the field, the
//     value read and the allowed range.
// Zero counts pass: their outcome is the division-by-zero fault of the computation.
// A float beyond the single range raises EOverflow, like every read of the suite.
NoiseParameters ReadNoiseParameters(const std::filesystem::path& folder = {});
// The same from a stream over the bytes of "input_app_2.txt" (the messages name
// that file); a stream failed from the start is the file that does not open.
NoiseParameters ReadNoiseParameters(NumberInputStream& stream);

// Reads "output_app_11_dachx.txt" from `folder` (the working directory when
// empty): two lead values, then responseCount values into Values[1..responseCount];
// anything after them is not read. The values are not
// checked (a 0 or a tiny value faults later, in the computation).
//   - responseCount outside 0..NoiseMaxCount: throws Exception before opening the file;
//   - the file does not open, or one of the numbers is missing or malformed (for
//     all but the last number, also when only part of its token is a number):
//     throws Exception naming the file, which number could not be read and what
//     was found in its place.
ChannelResponse ReadChannelResponse(std::int32_t responseCount, const std::filesystem::path& folder = {});
// The same from a stream over the bytes of "output_app_11_dachx.txt".
ChannelResponse ReadChannelResponse(std::int32_t responseCount, NumberInputStream& stream);

// Range checks of the parameters that size a table or drive a loop. Each throws
// Exception «Файл "input_app_2.txt": поле <field> (<what it is>) = <value>,
// допустимо <range>». ReadNoiseParameters runs them on the values it reads; the
// computation and the chart run them again on what they are given, so no caller
// can make them write outside a table or loop for ever.
void CheckResponseCount(std::int32_t value);
void CheckSweepCount(std::int32_t value);
void CheckChartRowStep(std::int32_t value);
void CheckChartColumnStep(std::int32_t value);
