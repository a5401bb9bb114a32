#pragma once
// The chart data files the chart windows plot, as the calculators write them: the
// layouts the windows read (a curve: count, x step, samples; an eye diagram: points
// per trace, traces, x step, samples), numbers as the number streams write them
// (FormatFloat of the single-precision value), the header on lines of its own and
// the samples five to a row, each followed by the gap the noise chart file has.
// Windows-1251 (ASCII) with CR LF.

#include <cstdint>
#include <span>
#include <string>

// Throws Exception naming `fileName` when a sample is not a finite number within the
// single-precision range, which no chart could show.
std::string CurveChartData(std::string_view fileName, std::int32_t step, std::span<const double> samples);
std::string EyeChartData(std::string_view fileName, std::int32_t pointsPerTrace, std::int32_t traces,
                         std::int32_t step, std::span<const double> samples);

// The x step of a curve of `count` points across the windows' 800 pixels: 800 div count
// (16 for 50 points), at least 1.
std::int32_t CurveStep(std::size_t count);
