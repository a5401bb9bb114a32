#pragma once
// A text chart of a series, in the style of the noise report's: one column per
// value (its cell and three blanks), one line per level from the highest down, the
// left column and the zero line (the bottom line when the values do not change
// sign) of bullets, an asterisk where each value lies; under it an axis line with
// the first and the last abscissa, and the level step. Windows-1251 with CR LF.

#include <span>
#include <string>
#include <string_view>

struct TextChartLayout {
    int Levels = 20;          // lines of the chart, at least 2
    std::string_view FirstX;  // the abscissa of the first value, as written under it
    std::string_view LastX;   // of the last
    std::string_view XUnit;   // after the last abscissa: "f/R", "t/T", "α"
    std::string_view YUnit;   // of the level step: "В", "мкВ", ""
};

// The chart of the values (at least one; non-finite values get no mark) titled with
// `titleUtf8`, ending with an empty line and «Масштаб по оси Y=<step> <unit> на строку».
std::string TextChartText(std::string_view titleUtf8, std::span<const double> values,
                          const TextChartLayout& layout);
