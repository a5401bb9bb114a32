#include "charts/ChartDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <span>
#include <vector>

#include "textdata/Arithmetic.h"
#include "textdata/NumberStream.h"
#include "textdata/Numeric.h"

namespace {

constexpr std::array<ChartMember, 7> Members{charts::Form2Chart, charts::Form3Chart,  charts::Form6Chart,
                                             charts::Form7Chart, charts::Form12Chart, charts::Form10Chart,
                                             charts::Form11Chart};

// The plot's fixed geometry in client pixels.
constexpr std::int32_t AxisX = 5;
constexpr std::int32_t AxisTop = 0;
constexpr std::int32_t AxisBottom = 500;
constexpr std::int32_t BaselineY = 250;
constexpr Extended HeightScale = 250;
constexpr Extended RangeFactor = 50;

// 250 - t as the machine's 32-bit subtraction: a truncated height near the limits wraps.
std::int32_t PointY(Extended height) {
    const std::uint32_t difference =
        static_cast<std::uint32_t>(BaselineY) - static_cast<std::uint32_t>(TruncateToInt(height));
    return static_cast<std::int32_t>(difference);
}

void DrawVerticalAxis(TCanvas& canvas) {
    canvas.MoveTo(AxisX, AxisBottom);
    canvas.SetPenColor(clBlue);
    canvas.LineTo(AxisX, AxisTop);
}

void DrawBaseline(TCanvas& canvas, std::int32_t endX) {
    canvas.MoveTo(AxisX, BaselineY);
    canvas.LineTo(endX, BaselineY);
}

struct Extremes {
    float Max = 0;
    float Min = 0;
};

bool AllFinite(const std::vector<float>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](float value) { return std::isfinite(value); });
}

template <class A>
Extremes FindExtremesIn(const std::vector<float>& samples) {
    Extremes result{samples.front(), samples.front()};
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (!A::GreaterEq(result.Max, samples[i])) result.Max = samples[i];
        if (A::Greater(result.Min, samples[i])) result.Min = samples[i];
    }
    return result;
}

// The comparisons raise EInvalidOp on a not-a-number, as the machine's would.
// Without one among the samples they cannot fault, and plain comparisons give the
// same extremes.
Extremes FindExtremes(const std::vector<float>& samples) {
    if (std::none_of(samples.begin(), samples.end(), [](float value) { return std::isnan(value); }))
        return FindExtremesIn<PlainArithmetic>(samples);
    return FindExtremesIn<CheckedArithmetic>(samples);
}

// s = (max - min) / divisor x factor, stored in single precision.
float RangeScale(const Extremes& extremes, std::int32_t divisor, Extended factor) {
    return StoreSingle(Mul(Div(Sub(extremes.Max, extremes.Min), divisor), factor));
}

// The range scalings (v - min) / s x 250 and v / s x 250 fault only through an
// infinite or zero scale (0 / 0, x / 0, inf / inf) or an infinite sample or minimum
// (inf - inf); finite operands keep every difference, quotient and product far
// inside the long double range. Direct scaling never faults: v x 250 can neither be
// 0 x inf nor overflow.
bool ScalingCannotFault(const std::vector<float>& samples, ChartScaling scaling, float min, float scale) {
    if (scaling == ChartScaling::Direct) return true;
    return std::isfinite(min) && std::isfinite(scale) && scale != 0 && AllFinite(samples);
}

// A polyline through samples at x = spacing x (k x step) for the k-th of them, the
// height of each from `height`: a curve (spacing 1) or one trace of the eye diagram.
// A fault in `height` leaves it drawn up to the sample before.
template <class Height>
void DrawPolyline(TCanvas& canvas, std::span<const float> samples, std::int32_t spacing, std::int32_t step,
                  Height height) {
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const std::int32_t x = IntMul(spacing, IntMul(static_cast<std::int32_t>(k), step));
        const std::int32_t y = PointY(height(samples[k]));
        if (k == 0) {
            canvas.MoveTo(x, y);
        } else {
            canvas.LineTo(x, y);
        }
    }
}

// The curve of a curve chart: the samples read, at x = k x step, by its scaling.
// A curve that cannot fault is computed in the plain arithmetic, any other in the
// checked one, so a fault comes at the sample where it came, with the curve drawn
// up to there; both give the same heights.
template <class A>
void DrawCurveIn(TCanvas& canvas, const std::vector<float>& samples, std::int32_t step, ChartScaling scaling,
                 float min, float scale) {
    switch (scaling) {
        case ChartScaling::ShiftedRange:
            DrawPolyline(canvas, samples, 1, step,
                         [&](float v) { return A::Mul(A::Div(A::Sub(v, min), scale), HeightScale); });
            break;
        case ChartScaling::Direct:
            DrawPolyline(canvas, samples, 1, step, [](float v) { return A::Mul(v, HeightScale); });
            break;
        case ChartScaling::Range:
            DrawPolyline(canvas, samples, 1, step,
                         [&](float v) { return A::Mul(A::Div(v, scale), HeightScale); });
            break;
    }
}

void DrawCurve(TCanvas& canvas, const std::vector<float>& samples, std::int32_t step, ChartScaling scaling,
               float min, float scale) {
    if (ScalingCannotFault(samples, scaling, min, scale)) {
        DrawCurveIn<PlainArithmetic>(canvas, samples, step, scaling, min, scale);
    } else {
        DrawCurveIn<CheckedArithmetic>(canvas, samples, step, scaling, min, scale);
    }
}

// The eye diagram's m traces of p samples each, trace j from slot j x p, at
// x = q x (k x step), each sample at v / s x 250. Slots run without a gap, so the
// walk ends at the last sample read: a short file shows its traces up to there.
template <class A>
void DrawTracesIn(TCanvas& canvas, const std::vector<float>& samples, std::int32_t p, std::int32_t m,
                  std::int32_t q, std::int32_t step, float scale) {
    const std::span<const float> all(samples);
    std::size_t slot = 0;
    for (std::int32_t j = 0; j < m && slot < all.size(); ++j) {
        const std::size_t length = std::min(static_cast<std::size_t>(p), all.size() - slot);
        DrawPolyline(canvas, all.subspan(slot, length), q, step,
                     [&](float v) { return A::Mul(A::Div(v, scale), HeightScale); });
        slot += length;
    }
}

}  // namespace

const ChartMember* FindChartMemberByFileName(std::string_view fileName) {
    for (const ChartMember& member : Members) {
        if (member.FileName == fileName) {
            return &member;
        }
    }
    return nullptr;
}

void DrawCurveChart(NumberInputStream& stream, ChartScaling scaling, TCanvas& canvas,
                    std::string_view fileName) {
    const CurveChartHeader header = ReadCurveChartHeader(stream);
    const std::int32_t n = header.Count;
    const std::int32_t step = header.Step;
    const std::int32_t baselineEnd = IntMul(n, step);
    const bool rangeBased = scaling != ChartScaling::Direct;

    // The correlation chart reads the whole file and scales before it draws anything;
    // the others draw their axes and take up the red pen before the extremes and the
    // scale, so a fault there leaves the axes drawn and the pen red.
    const bool axesFirst = scaling != ChartScaling::Range;
    if (axesFirst) {
        DrawVerticalAxis(canvas);
        DrawBaseline(canvas, baselineEnd);
    }
    const std::vector<float> samples = ReadChartSamples(stream, n, fileName);
    stream.CloseStream();
    if (axesFirst) {
        canvas.SetPenColor(clRed);
    }

    // Without a sample there are no extremes: a count of 0 or less, or a file that
    // ends before its first sample, gives no curve and no fault.
    const bool canScale = n > 0 && !samples.empty();
    Extremes extremes;
    float scale = 0;
    if (rangeBased && canScale) {
        extremes = FindExtremes(samples);
        scale = RangeScale(extremes, n, RangeFactor);
    }
    if (!axesFirst) {
        DrawVerticalAxis(canvas);
        DrawBaseline(canvas, baselineEnd);
        canvas.SetPenColor(clRed);
    }
    if (!canScale) {
        return;
    }
    DrawCurve(canvas, samples, step, scaling, extremes.Min, scale);
}

void DrawEyeDiagram(NumberInputStream& stream, TCanvas& canvas, std::string_view fileName) {
    const EyeDiagramHeader header = ReadEyeDiagramHeader(stream);
    const std::int32_t p = header.PointsPerTrace;
    const std::int32_t m = header.TraceCount;
    const std::int32_t step = header.Step;

    DrawVerticalAxis(canvas);
    if (!header.PointsPerTraceRead) {
        // Nothing could be read (a missing or empty file): the spacing is unknown, so
        // there is no baseline, and there is nothing to report.
        return;
    }
    const std::int32_t q = IntDiv(50, p);  // p = 0 faults here, after the vertical axis
    DrawBaseline(canvas, IntMul(q, IntMul(p, step)));

    const std::vector<float> samples = ReadChartSamples(stream, AnnouncedEyeSamples(header), fileName);
    stream.CloseStream();
    canvas.SetPenColor(clRed);
    if (p < 0 || m <= 0 || samples.empty()) {
        return;  // no traces: axes only
    }

    const Extremes extremes = FindExtremes(samples);
    const float scale = RangeScale(extremes, p, static_cast<Extended>(q));
    // As for a curve with range scaling.
    if (ScalingCannotFault(samples, ChartScaling::Range, extremes.Min, scale)) {
        DrawTracesIn<PlainArithmetic>(canvas, samples, p, m, q, step, scale);
    } else {
        DrawTracesIn<CheckedArithmetic>(canvas, samples, p, m, q, step, scale);
    }
}

void DrawChart(NumberInputStream& stream, ChartLayout layout, ChartScaling scaling, TCanvas& canvas,
               std::string_view fileName) {
    if (layout == ChartLayout::EyeDiagram) {
        DrawEyeDiagram(stream, canvas, fileName);
    } else {
        DrawCurveChart(stream, scaling, canvas, fileName);
    }
}

void DrawChartMember(const ChartMember& member, TCanvas& canvas) {
    NumberInputStream stream{std::filesystem::path(member.FileName)};
    DrawChart(stream, member.Layout, member.Scaling, canvas, member.FileName);
}
