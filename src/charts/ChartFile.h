#pragma once
// Reading of the chart data files: the curve layout (sample count, x step, samples)
// and the eye-diagram layout (points per trace, trace count, x step, samples).
// The header and the samples are read separately because the windows draw their
// axes between the two reads.
//
// Nothing is checked and nothing is reported, as with every number text stream: a
// header field that cannot be read stays 0, and the samples end at the first read
// that fails (a missing file, a short file, a token that is not a number). Only a
// sample beyond the single-precision range raises a fault (EOverflow).

#include <cstdint>
#include <string_view>
#include <vector>

#include "textdata/NumberStream.h"

// How a chart data file is laid out.
enum class ChartLayout { Curve, EyeDiagram };

// The most samples a reader keeps from one file. The windows of old held 99; files
// announcing more (the noise chart may hold 199) are plotted whole up to this bound,
// which no sensible chart comes near. It caps the memory and the drawing time a
// file with an absurd sample count can cost; further samples are not read.
inline constexpr std::int32_t MaxChartSamples = 100000;

// Header of a curve chart file.
struct CurveChartHeader {
    std::int32_t Count = 0;  // n, samples announced
    std::int32_t Step = 0;   // x step in pixels
};

// Header of an eye-diagram file.
struct EyeDiagramHeader {
    std::int32_t PointsPerTrace = 0;  // p
    std::int32_t TraceCount = 0;      // m
    std::int32_t Step = 0;            // x step factor
    // False when not even p could be read (e.g. the file is missing): nothing is known.
    // An out-of-range p counts as read: the stream stored its nearer limit.
    bool PointsPerTraceRead = false;
};

// Reads n and step with ReadInt; a field that cannot be read stays 0.
CurveChartHeader ReadCurveChartHeader(NumberInputStream& stream);
// Reads p, m and step with ReadInt; a field that cannot be read stays 0.
EyeDiagramHeader ReadEyeDiagramHeader(NumberInputStream& stream);

// Number of samples an eye-diagram header announces: p x m as a 32-bit product, or
// 0 when p < 0 or m <= 0 (such a file has no traces to draw, so nothing is read) or
// when the product wraps to a negative value.
std::int32_t AnnouncedEyeSamples(const EyeDiagramHeader& header);

// Reads up to `announced` samples with ReadFloat (none when announced <= 0, at most
// MaxChartSamples). Element i - 1 holds sample i. Stops at the first read that
// fails, so the result holds exactly the samples read, in file order.
// Throws EOverflow for a finite sample beyond the single-precision range, its
// message naming the sample and, when given, the file.
std::vector<float> ReadChartSamples(NumberInputStream& stream, std::int32_t announced,
                                    std::string_view fileName = {});
