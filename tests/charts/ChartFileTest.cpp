// Reading of the two chart data file layouts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "charts/ChartFile.h"
#include "platform/Errors.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(CurveChartFile, LineEndsCarryNoMeaning) {
    TempWorkingDir dir;
    TempWorkingDir::Write("one.txt", "3 20 0.5 0.25 1.0");
    TempWorkingDir::Write("many.txt", "3\r\n20\r\n0.5\r\n0.25\r\n1.0\r\n");
    for (const char* name : {"one.txt", "many.txt"}) {
        SCOPED_TRACE(name);
        const CurveChartFile file = ReadCurveChartFile(name);
        EXPECT_EQ(file.Header.Count, 3);
        EXPECT_EQ(file.Header.Step, 20);
        EXPECT_THAT(file.Samples, ElementsAre(0.5f, 0.25f, 1.0f));
    }
}

TEST(CurveChartFile, SamplesBeyondTheCountAreNotRead) {
    TempWorkingDir dir;
    TempWorkingDir::Write("c.txt", "2 5 1 2 1e39");  // the third would overflow if it were read
    EXPECT_THAT(ReadCurveChartFile("c.txt").Samples, ElementsAre(1.0f, 2.0f));
}

TEST(CurveChartFile, NinetyNineAndMoreSamplesAreReadWhole) {
    TempWorkingDir dir;
    for (int count : {99, 199}) {
        SCOPED_TRACE(count);
        std::string text = std::to_string(count) + " 1\n";
        for (int i = 1; i <= count; ++i) text += std::to_string(i) + "\n";
        TempWorkingDir::Write("c.txt", text);
        const CurveChartFile file = ReadCurveChartFile("c.txt");
        ASSERT_EQ(file.Samples.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(file.Samples.front(), 1.0f);
        EXPECT_EQ(file.Samples.back(), static_cast<float>(count));
    }
}

TEST(CurveChartFile, ReadingStopsAtTheBound) {
    TempWorkingDir dir;
    std::string text = std::to_string(MaxChartSamples + 5) + " 1\n";
    for (int i = 0; i < MaxChartSamples + 5; ++i) text += "1 ";
    TempWorkingDir::Write("c.txt", text);
    EXPECT_EQ(ReadCurveChartFile("c.txt").Samples.size(), static_cast<std::size_t>(MaxChartSamples));
}

struct IncompleteCase {
    const char* name;
    const char* content;  // nullptr: the file is missing
    std::int32_t count;
    std::int32_t step;
    std::vector<float> samples;
};

TEST(CurveChartFile, IncompleteFilesGiveWhatWasRead) {
    const IncompleteCase cases[] = {
        {"missing", nullptr, 0, 0, {}},
        {"empty", "", 0, 0, {}},
        {"count only", "7", 7, 0, {}},
        {"short", "4 10 1.5 2", 4, 10, {1.5f, 2.0f}},
        {"token that is not a number", "4 10 1.5 nan 3", 4, 10, {1.5f}},
        {"comma ends a number and the next read fails", "4 10 1,5 2", 4, 10, {1.0f}},
        {"negative count", "-4 10 1 2", -4, 10, {}},
    };
    for (const IncompleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkingDir dir;
        if (c.content) TempWorkingDir::Write("c.txt", c.content);
        const CurveChartFile file = ReadCurveChartFile("c.txt");
        EXPECT_EQ(file.Header.Count, c.count);
        EXPECT_EQ(file.Header.Step, c.step);
        EXPECT_EQ(file.Samples, c.samples);
    }
}

TEST(CurveChartFile, OverflowingSampleFaults) {
    TempWorkingDir dir;
    TempWorkingDir::Write("c.txt", "3 1 1 1e39 2");
    EXPECT_THROW(ReadCurveChartFile("c.txt"), EOverflow);
}

TEST(EyeDiagramFile, TracesFollowOneAnother) {
    TempWorkingDir dir;
    TempWorkingDir::Write("e.txt", "5 2 3\n0 0.5 1 0.5 0\n0 -0.5 -1 -0.5 0\n7 7 7");
    const EyeDiagramFile file = ReadEyeDiagramFile("e.txt");
    EXPECT_EQ(file.Header.PointsPerTrace, 5);
    EXPECT_EQ(file.Header.TraceCount, 2);
    EXPECT_EQ(file.Header.Step, 3);
    EXPECT_TRUE(file.Header.PointsPerTraceRead);
    ASSERT_EQ(file.Samples.size(), 10u);
    EXPECT_EQ(file.Samples[6], -0.5f);  // the seventh sample: the second point of trace 2
}

TEST(EyeDiagramFile, AnnouncedSamples) {
    struct Row {
        const char* name;
        EyeDiagramHeader header;
        std::int32_t announced;
    };
    const Row rows[] = {
        {"p x m", {5, 2, 3, true}, 10},
        {"no traces", {5, 0, 3, true}, 0},
        {"negative traces", {5, -2, 3, true}, 0},
        {"negative points", {-5, -2, 3, true}, 0},
        {"product wraps negative", {65536, 32768, 1, true}, 0},
        {"product wraps", {65536, 65537, 1, true}, 65536},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AnnouncedEyeSamples(row.header), row.announced);
    }
}

TEST(EyeDiagramFile, MissingFileKnowsNothing) {
    TempWorkingDir dir;
    EXPECT_FALSE(ReadEyeDiagramFile("absent.txt").Header.PointsPerTraceRead);
    TempWorkingDir::Write("zero.txt", "0");
    EXPECT_TRUE(ReadEyeDiagramFile("zero.txt").Header.PointsPerTraceRead);
    TempWorkingDir::Write("huge.txt", "99999999999 1 1");  // out of range: the limit is stored
    const EyeDiagramFile huge = ReadEyeDiagramFile("huge.txt");
    EXPECT_TRUE(huge.Header.PointsPerTraceRead);
    EXPECT_EQ(huge.Header.PointsPerTrace, 2147483647);
    EXPECT_THAT(huge.Samples, IsEmpty());
}

}  // namespace
