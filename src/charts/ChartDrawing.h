#pragma once
// The drawing of every chart window, on any canvas: the windows paint with it, the
// chart export renders with it and the tests record it. Each drawing reads its file
// afresh, draws blue axes and a red curve (or the red traces of the eye diagram) in
// the fixed pixel geometry of the chart windows, and keeps nothing.
//
// Faults: a floating-point fault (a zero range, a sample beyond the single range)
// or the integer division by zero of an eye diagram with p = 0 leaves the drawing
// at the operation that faults, by the exception (EInvalidOp, EZeroDivide,
// EOverflow, EDivByZero). What was drawn before stays on the canvas; the stream is
// closed as the exception unwinds.
//
// Files the reads cannot take whole (missing, short, malformed) are drawn as far as
// they could be read, never with an unread value. A file of more than 99 samples, the
// most the windows of old held, is drawn whole: a reader keeps up to MaxChartSamples
// (100 000) and reads no further. See ChartFile.h for the reading and docs/charts.md
// for what each case draws.

#include <string_view>

#include "charts/ChartFile.h"
#include "core/Canvas.h"
#include "core/FrameMetrics.h"
#include "textdata/SiblingFiles.h"

// How a curve chart turns a sample v into a height above the baseline (in pixels,
// before truncation): with s = (max - min) / n x 50,
//   ShiftedRange  (v - min) / s x 250
//   Direct        v x 250
//   Range         v / s x 250, and the whole file is read before the axes are drawn.
enum class ChartScaling { ShiftedRange, Direct, Range };

// One chart window's plot: which window, which file, which layout and scaling.
struct ChartMember {
    std::string_view FormName;  // "Form2", ...
    std::string_view FileName;
    ChartLayout Layout;
    ChartScaling Scaling;  // curves only; the eye diagram has its own
};

namespace charts {
inline constexpr ChartMember Form2Chart{"Form2", files::InterferenceChart, ChartLayout::Curve,
                                        ChartScaling::ShiftedRange};
inline constexpr ChartMember Form3Chart{"Form3", files::SpectrumChart, ChartLayout::Curve,
                                        ChartScaling::Direct};
inline constexpr ChartMember Form6Chart{"Form6", files::NoiseChartData, ChartLayout::Curve,
                                        ChartScaling::ShiftedRange};
inline constexpr ChartMember Form7Chart{"Form7", files::ImpulseDensityChart, ChartLayout::Curve,
                                        ChartScaling::ShiftedRange};
inline constexpr ChartMember Form12Chart{"Form12", files::CorrelationChart, ChartLayout::Curve,
                                         ChartScaling::Range};
inline constexpr ChartMember Form10Chart{"Form10", files::EyeDiagramChart, ChartLayout::EyeDiagram,
                                         ChartScaling::Range};
inline constexpr ChartMember Form11Chart{"Form11", files::IsiDensityChart, ChartLayout::Curve,
                                         ChartScaling::ShiftedRange};
}  // namespace charts

// The member that plots a file of this name (no directory), if any.
const ChartMember* FindChartMemberByFileName(std::string_view fileName);

// Outer size of every chart window at 96 dpi, and the client area it draws into.
inline constexpr std::int32_t ChartWindowWidth = 870;
inline constexpr std::int32_t ChartWindowHeight = 640;
inline constexpr ClientSize ChartClientSize = ClientSizeForOuter(ChartWindowWidth, ChartWindowHeight, false);

// DrawChart of a curve chart window, reading a curve chart file from `stream`, which
// it closes once the samples are read. Throws the faults named above; what was drawn
// before stays. A sample that faults is named in the message, with `fileName` when
// given.
void DrawCurveChart(NumberInputStream& stream, ChartScaling scaling, TCanvas& canvas,
                    std::string_view fileName = {});
// DrawChart of the eye-diagram window, reading an eye-diagram file from `stream`.
void DrawEyeDiagram(NumberInputStream& stream, TCanvas& canvas, std::string_view fileName = {});
// Either of the two, by layout.
void DrawChart(NumberInputStream& stream, ChartLayout layout, ChartScaling scaling, TCanvas& canvas,
               std::string_view fileName = {});
// What the member's window draws, from its file in the working directory.
void DrawChartMember(const ChartMember& member, TCanvas& canvas);
