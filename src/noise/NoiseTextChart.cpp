#include "noise/NoiseTextChart.h"

#include <array>
#include <string>

#include "textdata/NumberStream.h"
#include "textdata/Numeric.h"

namespace {

// Cells by roll-off step and level, each 0..199; only 1..s of both are printed.
using ChartGrid = std::array<std::array<char, NoiseTableSize>, NoiseTableSize>;

constexpr std::size_t CellGapLength = std::char_traits<char>::length(ChartCellGap);

bool InGrid(std::int32_t index) { return index >= 0 && index < NoiseTableSize; }

}  // namespace

NoiseChart BuildNoiseTextChart(const NoiseDeviations& deviations, std::int32_t sweepCount,
                               std::int32_t rowStep, std::int32_t columnStep, float levelScale) {
    const std::int32_t s = sweepCount;
    CheckSweepCount(s);
    CheckChartRowStep(rowStep);
    CheckChartColumnStep(columnStep);

    NoiseChart chart;
    chart.LevelStep =
        StoreSingle(Mul(Div(Sub(deviations.DeviationMax, deviations.DeviationMin), s), levelScale));

    ChartGrid grid;
    for (auto& column : grid) column.fill(ChartEmptyCell);
    for (std::int32_t a = 1; a <= s; ++a) {
        if (a == 1) {
            for (std::int32_t level = 1; level <= s; ++level) grid[1][level] = ChartAxisCell;
        }
        grid[a][1] = ChartAxisCell;
        const std::int32_t level =
            TruncateToInt(Div(Sub(deviations.Values[a], deviations.DeviationMin), chart.LevelStep));
        // The grid has no cell for other levels; they would not be printed anyway.
        if (InGrid(level)) grid[a][level] = ChartMarkCell;
    }

    // 64-bit positions: a step near the 32-bit limit must end the loop, not wrap.
    for (std::int64_t row = 1; row <= s; row += rowStep) {
        const auto level = static_cast<std::int32_t>(s - row + 1);
        std::string line;
        const std::int64_t cells = (std::int64_t{s} + columnStep - 1) / columnStep;
        line.reserve(static_cast<std::size_t>(cells) * (1 + CellGapLength));
        for (std::int64_t column = 1; column <= s; column += columnStep) {
            line.push_back(grid[static_cast<std::size_t>(column)][level]);
            line.append(ChartCellGap, CellGapLength);
        }
        chart.Lines.push_back(std::move(line));
    }

    chart.AxisLine = ChartAxisStart;
    for (std::int32_t a = 1; a <= s; ++a) chart.AxisLine += ChartAxisGap;
    chart.AxisLine += FormatFloat(1.0f);
    return chart;
}
