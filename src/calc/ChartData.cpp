/*
 * Writes the chart files as CR LF text. Each header value goes on its own line, then AppendSamples
 * writes the samples five to a row, each one followed by the gap. A curve's header is its count
 * and x step; an eye diagram's is points per trace, traces and x step. CurveStep spreads a curve's
 * points across 800 pixels.
 */
#include "calc/ChartData.h"

#include <cfloat>
#include <cmath>

#include "core/Errors.h"
#include "textdata/NumberStream.h"

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view ValueGap = "            ";
constexpr std::size_t ValuesPerRow = 5;
constexpr std::int32_t PlotWidth = 800;

void AppendSamples(std::string& text, std::string_view fileName, std::span<const double> samples) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double value = samples[i];
        // The range is checked before the cast to float, which could not hold a larger value.
        if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
            throw Exception("Файл \"" + std::string(fileName) + "\": значение " + std::to_string(i + 1) +
                            " графика не является конечным числом одинарной точности");
        }
        text += FormatFloat(static_cast<float>(value));
        text += ValueGap;
        // A row ends after every fifth sample and after the last one: 7 samples give rows of 5 and
        // 2, and 0 samples give no rows.
        if ((i + 1) % ValuesPerRow == 0 || i + 1 == samples.size()) text += LineEnd;
    }
}

}  // namespace

std::string CurveChartData(std::string_view fileName, std::int32_t step, std::span<const double> samples) {
    std::string text =
        std::to_string(samples.size()) + std::string(LineEnd) + std::to_string(step) + std::string(LineEnd);
    AppendSamples(text, fileName, samples);
    return text;
}

std::string EyeChartData(std::string_view fileName, std::int32_t pointsPerTrace, std::int32_t traces,
                         std::int32_t step, std::span<const double> samples) {
    std::string text = std::to_string(pointsPerTrace) + std::string(LineEnd) + std::to_string(traces) +
                       std::string(LineEnd) + std::to_string(step) + std::string(LineEnd);
    AppendSamples(text, fileName, samples);
    return text;
}

std::int32_t CurveStep(std::size_t count) {
    if (count == 0) return PlotWidth;
    // Counts above 800 are capped, so their step is 1; 50 points give 16, 300 give 2.
    const auto step = static_cast<std::int32_t>(
        PlotWidth / static_cast<std::int32_t>(std::min<std::size_t>(count, PlotWidth)));
    return step < 1 ? 1 : step;
}
