/*
 * Draws a series as lines of Windows-1251 bytes, one line per level and four bytes per value, and
 * appends an axis line and the scale line through a PaneText. Each value's level is (value -
 * lowest)/step rounded and clamped to the chart.
 */
#include "calc/TextChart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/PaneText.h"
#include "textdata/Cp1251.h"

namespace {

constexpr char Bullet = '\x95';
constexpr char Mark = '*';
constexpr std::string_view CellGap = "   ";

}  // namespace

std::string TextChartText(std::string_view titleUtf8, std::span<const double> values,
                          const TextChartLayout& layout) {
    const int levels = std::max(layout.Levels, 2);
    double lowest = 0, highest = 0;
    bool any = false;
    for (const double value : values) {
        if (!std::isfinite(value)) continue;
        lowest = any ? std::min(lowest, value) : value;
        highest = any ? std::max(highest, value) : value;
        any = true;
    }
    // A flat series still gets a scale: its marks on the middle line.
    double step = (highest - lowest) / (levels - 1);
    // With no spread, e.g. 16 levels and every value 3, step = 3/15 = 0.2 and lowest = 3 - 0.2·7 =
    // 1.6, so 3 lands on level 7; with no finite value the step is 1.
    if (!(step > 0)) {
        step = highest != 0 ? std::fabs(highest) / (levels - 1) : 1.0;
        lowest = highest - step * ((levels - 1) / 2);
    }
    const auto levelOf = [&](double value) {
        return std::clamp(static_cast<int>(std::lround((value - lowest) / step)), 0, levels - 1);
    };
    const int zero = lowest <= 0 && highest >= 0 ? levelOf(0) : 0;

    std::vector<std::string> lines(static_cast<std::size_t>(levels));
    for (int level = 0; level < levels; ++level) {
        std::string& line = lines[static_cast<std::size_t>(levels - 1 - level)];
        for (std::size_t column = 0; column < values.size(); ++column) {
            char cell = ' ';
            if (column == 0 || level == zero) cell = Bullet;
            if (std::isfinite(values[column]) && levelOf(values[column]) == level) cell = Mark;
            line += cell;
            line += CellGap;
        }
    }
    PaneText text;
    text.Title(titleUtf8);
    // Raw rather than Line, because the bullet is already a code-page byte and must not go through
    // the UTF-8 conversion.
    for (const std::string& line : lines) text.Raw(line + std::string(LineEnd));
    std::string axis(layout.FirstX);
    const std::size_t width = values.size() * (1 + CellGap.size());
    const std::string last = std::string(layout.LastX) + " " + std::string(layout.XUnit);
    // Measured after conversion so the padding counts written bytes: "8 (t-пик)/T" is 11 bytes,
    // and 33 values give a width of 132, so that label ends at byte 132.
    const std::size_t lastWidth = Utf8ToCp1251(last).size();
    if (axis.size() + 1 + lastWidth < width)
        axis.append(width - axis.size() - lastWidth, ' ');
    else
        axis += ' ';
    text.Line(axis + last);
    text.Line();
    std::string scale = "Масштаб по оси Y=" + Num(step);
    if (!layout.YUnit.empty()) scale += " " + std::string(layout.YUnit);
    text.Line(scale + " на строку");
    return text.Take();
}
