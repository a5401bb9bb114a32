// Reading of the two chart data file layouts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "charts/ChartFile.h"
#include "core/Errors.h"
#include "support/Sources.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The two reads of a window, as it makes them, from a file's bytes (nullopt: the
// file does not open).
struct CurveChartFile {
    CurveChartHeader Header;
    std::vector<float> Samples;
};
// The samples are read from the same stream right after the header, so the header read must come
// first.
CurveChartFile ReadCurveChartFile(const std::optional<std::string>& bytes) {
    const auto stream = testsupport::StreamOf(bytes);
    CurveChartFile file;
    file.Header = ReadCurveChartHeader(*stream);
    file.Samples = ReadChartSamples(*stream, file.Header.Count);
    return file;
}

struct EyeDiagramFile {
    EyeDiagramHeader Header;
    std::vector<float> Samples;
};
EyeDiagramFile ReadEyeDiagramFile(const std::optional<std::string>& bytes) {
    const auto stream = testsupport::StreamOf(bytes);
    EyeDiagramFile file;
    file.Header = ReadEyeDiagramHeader(*stream);
    // The eye layout reads as many samples as AnnouncedEyeSamples derives from the header, not a
    // count taken from the file.
    file.Samples = ReadChartSamples(*stream, AnnouncedEyeSamples(file.Header));
    return file;
}

TEST(CurveChartFile, LineEndsCarryNoMeaning) {
    // Any whitespace separates numbers, so CR LF ends give the same result as spaces.
    for (const char* text : {"3 20 0.5 0.25 1.0", "3\r\n20\r\n0.5\r\n0.25\r\n1.0\r\n"}) {
        SCOPED_TRACE(text);
        const CurveChartFile file = ReadCurveChartFile(text);
        EXPECT_EQ(file.Header.Count, 3);
        EXPECT_EQ(file.Header.Step, 20);
        EXPECT_THAT(file.Samples, ElementsAre(0.5f, 0.25f, 1.0f));
    }
}

TEST(CurveChartFile, SamplesBeyondTheCountAreNotRead) {
    // The third would overflow if it were read.
    EXPECT_THAT(ReadCurveChartFile("2 5 1 2 1e39").Samples, ElementsAre(1.0f, 2.0f));
}

// Counts of 99 and 199 are both read in full: the first sample is 1 and the last equals the count.
TEST(CurveChartFile, NinetyNineAndMoreSamplesAreReadWhole) {
    for (int count : {99, 199}) {
        SCOPED_TRACE(count);
        std::string text = std::to_string(count) + " 1\n";
        for (int i = 1; i <= count; ++i) text += std::to_string(i) + "\n";
        const CurveChartFile file = ReadCurveChartFile(text);
        ASSERT_EQ(file.Samples.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(file.Samples.front(), 1.0f);
        EXPECT_EQ(file.Samples.back(), static_cast<float>(count));
    }
}

// The file announces and holds MaxChartSamples + 5 samples, yet only MaxChartSamples are returned.
TEST(CurveChartFile, ReadingStopsAtTheBound) {
    std::string text = std::to_string(MaxChartSamples + 5) + " 1\n";
    for (int i = 0; i < MaxChartSamples + 5; ++i) text += "1 ";
    EXPECT_EQ(ReadCurveChartFile(text).Samples.size(), static_cast<std::size_t>(MaxChartSamples));
}

struct IncompleteCase {
    const char* name;
    // count and step are the header fields expected after the read, and samples holds the samples
    // expected.
    const char* content;  // nullptr: the file is missing
    std::int32_t count;
    std::int32_t step;
    std::vector<float> samples;
};

TEST(CurveChartFile, IncompleteFilesGiveWhatWasRead) {
    // Reading stops quietly at the first failed read and keeps what came before, while fields
    // never read stay 0. For example, "1,5" yields 1, then the comma stops the next read. A
    // negative count reads no samples.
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
        const CurveChartFile file =
            ReadCurveChartFile(c.content ? std::optional<std::string>(c.content) : std::nullopt);
        EXPECT_EQ(file.Header.Count, c.count);
        EXPECT_EQ(file.Header.Step, c.step);
        EXPECT_EQ(file.Samples, c.samples);
    }
}

// Unlike a token that is not a number, an overflowing sample throws EOverflow instead of ending
// the read quietly.
TEST(CurveChartFile, OverflowingSampleFaults) { EXPECT_THROW(ReadCurveChartFile("3 1 1 1e39 2"), EOverflow); }

TEST(EyeDiagramFile, TracesFollowOneAnother) {
    // Traces follow one another regardless of line ends. Trace 2 starts at index 5, so index 6 is
    // its second point. The trailing 7 7 7 lies beyond the 5 × 2 samples announced and is never
    // read.
    const EyeDiagramFile file = ReadEyeDiagramFile("5 2 3\n0 0.5 1 0.5 0\n0 -0.5 -1 -0.5 0\n7 7 7");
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
    // The count is points times traces in 32 bits. Any non-positive factor, or a product that
    // wraps negative, gives 0. For example, 65536 × 32768 = 2^31 wraps negative, while 65536 ×
    // 65537 wraps to 65536.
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
    // PointsPerTraceRead is false when the file is missing or its first token is not a number, and
    // true for "0".
    EXPECT_FALSE(ReadEyeDiagramFile(std::nullopt).Header.PointsPerTraceRead);
    EXPECT_FALSE(ReadEyeDiagramFile("x 1 1").Header.PointsPerTraceRead);
    EXPECT_TRUE(ReadEyeDiagramFile("0").Header.PointsPerTraceRead);
    // Out of range: the limit is stored, so p is known.
    const EyeDiagramFile huge = ReadEyeDiagramFile("99999999999 1 1");
    EXPECT_TRUE(huge.Header.PointsPerTraceRead);
    EXPECT_EQ(huge.Header.PointsPerTrace, 2147483647);
    EXPECT_THAT(huge.Samples, IsEmpty());
}

}  // namespace
