// The text chart: levels, axes, thinning, and the cases the grid cannot show.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "noise/NoiseTextChart.h"
#include "textdata/NumberStream.h"

namespace {

// A chart line drawn as a picture: 'o' bullet, '*' mark, '.' empty, one per
// printed column.
std::string Line(std::string_view picture) {
    // Each picture character becomes a cell constant followed by three spaces, so ten columns make
    // a 40-character line, as checked below.
    std::string line;
    for (char c : picture) {
        line += c == 'o' ? ChartAxisCell : c == '*' ? ChartMarkCell : ChartEmptyCell;
        line += "   ";
    }
    return line;
}

// The worked example's sweep, D_1..D_10 as the computation gives them.
NoiseDeviations ExampleSweep() {
    // D_1..D_10 fall steadily, so the maximum is D_1 and the minimum is D_10; both are set
    // directly because the builder takes them from the struct rather than recomputing them.
    NoiseDeviations d;
    const float values[] = {1.0028342f,  0.99247062f, 0.97979474f, 0.9669528f,  0.95393807f,
                            0.94074327f, 0.92736077f, 0.91378206f, 0.89999878f, 0.88600081f};
    for (int a = 1; a <= 10; ++a) d.Values[a] = values[a - 1];
    d.DeviationMax = values[0];
    d.DeviationMin = values[9];
    return d;
}

TEST(NoiseTextChartTest, ExampleLevelsAndLines) {
    // The arguments are the deviations, the count of steps (10), the row step (1), the column step
    // (1) and the level scale (1). Lines run from level 10 at the top down to level 1, which is
    // the bottom axis. Step a is drawn in column a-1, and a mark replaces the bullet of the left
    // axis there.
    const NoiseChart chart = BuildNoiseTextChart(ExampleSweep(), 10, 1, 1, 1);
    // The maximum lands on level 9: its quotient comes to 9.9999997.
    const std::vector<std::string> expected = {
        Line("o........."), Line("**........"), Line("o.*......."), Line("o........."), Line("o..*......"),
        Line("o...*....."), Line("o....*...."), Line("o.....*..."), Line("o......*.."), Line("oooooooo*o"),
    };
    EXPECT_EQ(chart.Lines, expected);
    for (const std::string& line : chart.Lines) EXPECT_EQ(line.size(), 40u);
    // The axis line is "0.0", as many spaces as a chart line is wide, then "1"; for one column
    // that gives the four spaces seen at the end of the file.
    EXPECT_EQ(chart.AxisLine, "0.0" + std::string(40, ' ') + "1");
    // The level step is (max - min) / count: (1.0028342 - 0.88600081) / 10 gives 0.0116833.
    EXPECT_EQ(FormatFloat(chart.LevelStep), "0.0116833");
}

TEST(NoiseTextChartTest, ThinnedCharts) {
    struct Case {
        const char* name;
        std::int32_t rowStep;
        std::int32_t columnStep;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"every third line: levels 10, 7, 4, 1",
         3,
         1,
         {Line("o........."), Line("o........."), Line("o....*...."), Line("oooooooo*o")}},
        {"every fourth line: levels 10, 6, 2, no bottom axis",
         4,
         1,
         {Line("o........."), Line("o..*......"), Line("o......*..")}},
        {"every second column: steps 1, 3, 5, 7, 9",
         1,
         2,
         {Line("o...."), Line("*...."), Line("o*..."), Line("o...."), Line("o...."), Line("o.*.."),
          Line("o...."), Line("o..*."), Line("o...."), Line("oooo*")}},
        {"a step beyond any count prints the top line's first cell",
         std::numeric_limits<std::int32_t>::max(),
         std::numeric_limits<std::int32_t>::max(),
         {Line("o")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case keeps only every rowStep-th level from the top and every columnStep-th column
        // from the left. A step of four skips level 1, which is why that case has no bottom axis.
        const NoiseChart chart = BuildNoiseTextChart(ExampleSweep(), 10, c.rowStep, c.columnStep, 1);
        EXPECT_EQ(chart.Lines, c.lines);
        // The axis line is never thinned.
        EXPECT_EQ(chart.AxisLine, "0.0" + std::string(40, ' ') + "1");
    }
}

TEST(NoiseTextChartTest, LevelScaleTwoKeepsMarksInTheLowerHalf) {
    const NoiseChart chart = BuildNoiseTextChart(ExampleSweep(), 10, 1, 1, 2);
    for (std::size_t r = 0; r < 5; ++r) {
        EXPECT_EQ(chart.Lines[r].find(ChartMarkCell), std::string::npos) << "line " << r + 1;
    }
}

TEST(NoiseTextChartTest, LevelsTheGridCannotHoldGetNoMark) {
    // The expected chart is nine empty rows and a bottom axis with no mark, ten lines in all.
    std::vector<std::string> axesOnly(9, Line("o........."));
    axesOnly.push_back(Line("oooooooooo"));
    // 0.01 puts the first steps near level 1000, beyond the grid, and the others
    // above s; -1 puts every step but the minimum below 0.
    for (const float levelScale : {0.01f, -1.0f}) {
        SCOPED_TRACE(levelScale);
        EXPECT_EQ(BuildNoiseTextChart(ExampleSweep(), 10, 1, 1, levelScale).Lines, axesOnly);
    }
}

TEST(NoiseTextChartTest, MinimumSharedBySeveralStepsNeverShows) {
    NoiseDeviations d;
    const float values[] = {2, 1, 1, 3, 1};
    for (int a = 1; a <= 5; ++a) d.Values[a] = values[a - 1];
    d.DeviationMax = 3;
    d.DeviationMin = 1;
    // Five lines show levels 5 down to 1; level 0 has no line, so any step equal to the minimum
    // gets no mark.
    const NoiseChart chart = BuildNoiseTextChart(d, 5, 1, 1, 1);
    // h = 0.4 rounds up in single precision, so step 4 comes to 4.9999999, level 4;
    // step 1 is on level 2, the three minima on level 0.
    const std::vector<std::string> expected = {Line("o...."), Line("o..*."), Line("o...."), Line("*...."),
                                               Line("ooooo")};
    EXPECT_EQ(chart.Lines, expected);
}

TEST(NoiseTextChartTest, ZeroLevelStepIsAFault) {
    NoiseDeviations equal;
    // With max equal to min the level step is 0 / 0, which raises EInvalidOp. A level scale of 0
    // instead divides a nonzero difference by zero, which raises EZeroDivide.
    equal.Values[1] = equal.Values[2] = equal.DeviationMax = equal.DeviationMin = 0.5f;
    EXPECT_THROW(BuildNoiseTextChart(equal, 2, 1, 1, 1), EInvalidOp) << "0 / 0";
    EXPECT_THROW(BuildNoiseTextChart(ExampleSweep(), 10, 1, 1, 0), EZeroDivide) << "D_1 - min over 0";
}

TEST(NoiseTextChartTest, NotANumberGivesTheLoneBullet) {
    NoiseDeviations d;
    d.Values[1] = d.DeviationMax = d.DeviationMin = std::numeric_limits<float>::quiet_NaN();
    // A NaN step puts no step on any level, yet one line with its lone bullet and an axis line are
    // still produced.
    const NoiseChart chart = BuildNoiseTextChart(d, 1, 1, 1, 1);
    EXPECT_TRUE(std::isnan(chart.LevelStep));
    EXPECT_EQ(chart.Lines, std::vector<std::string>{Line("o")});
    EXPECT_EQ(chart.AxisLine, "0.0    1");
}

TEST(NoiseTextChartTest, StepsThatWouldNeverEndAreRefused) {
    // A row step of 0 or a negative column step would never get through the lines or columns, and
    // 200 steps exceed the 199 the table holds; each is refused with the base Exception.
    EXPECT_THROW(BuildNoiseTextChart(ExampleSweep(), 10, 0, 1, 1), Exception);
    EXPECT_THROW(BuildNoiseTextChart(ExampleSweep(), 10, 1, -1, 1), Exception);
    EXPECT_THROW(BuildNoiseTextChart(ExampleSweep(), 200, 1, 1, 1), Exception);
}

}  // namespace
