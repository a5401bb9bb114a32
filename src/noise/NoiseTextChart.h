#pragma once
// The text chart of the deviation sweep: s columns of roll-off steps by s lines
// of levels, marks as asterisks, the two axes as bullets, for printing.

#include <cstdint>
#include <string>
#include <vector>

#include "noise/NoiseDeviations.h"

// Cell bytes, Windows-1251.
inline constexpr char ChartEmptyCell = ' ';
inline constexpr char ChartAxisCell = '\x95';  // bullet
inline constexpr char ChartMarkCell = '*';
// Each printed cell is followed by this.
inline constexpr const char* ChartCellGap = "   ";
// Each roll-off step widens the axis line by this, whatever the column step.
inline constexpr const char* ChartAxisGap = "    ";
inline constexpr const char* ChartAxisStart = "0.0";

// What BuildNoiseTextChart lays out; texts are Windows-1251 bytes without line ends.
struct NoiseChart {
    float LevelStep = 0;             // h: the deviation one level stands for
    std::vector<std::string> Lines;  // the printed chart lines, top level first
    std::string AxisLine;            // "0.0", four blanks per step, "1"
};

// Lays out the chart of D_1..D_sweepCount of `deviations`:
//   h = ((DeviationMax - DeviationMin) / s) * levelScale, stored in single;
//   level of step A = TruncateToInt((D_A - DeviationMin) / h), from the long double
//   quotient. The left column and the bottom line (level 1) are axis bullets; the
//   mark of a step is set after its axis cells, so it replaces a bullet. Lines show
//   the levels s, s - rowStep, ... down to 1; each shows the columns 1,
//   1 + columnStep, ... up to s, every cell followed by three blanks.
// Levels outside 1..s are not shown (the minimum always has level 0; a levelScale
// below 1 gives levels above s, a negative one negative levels).
// Faults: h = 0 (all values equal, always for s = 1, or levelScale = 0) throws
// EInvalidOp (0 / 0) or EZeroDivide at the first level. A NaN h (s = 1 with a NaN
// value) gives level 0 and no fault: the chart is the single bullet.
// sweepCount outside 0..199 or a step below 1 throws the range Exception of
// NoiseInputs.h before anything is laid out.
NoiseChart BuildNoiseTextChart(const NoiseDeviations& deviations, std::int32_t sweepCount,
                               std::int32_t rowStep, std::int32_t columnStep, float levelScale);
