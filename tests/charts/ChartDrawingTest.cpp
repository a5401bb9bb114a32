// The chart drawings call by call: the worked examples of each scaling and of the
// eye diagram, the faults with what stays drawn before them, and the files the
// reads cannot take whole; and the same lines in the SVG image of each drawing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "RecordingCanvas.h"
#include "charts/ChartDrawing.h"
#include "charts/ChartFaultMemo.h"
#include "core/Errors.h"
#include "core/Reporter.h"
#include "core/VectorCanvas.h"
#include "support/CapturingReporter.h"
#include "support/Faults.h"
#include "support/HostileFiles.h"
#include "support/Sources.h"
#include "support/TempDir.h"

namespace {

using Calls = std::vector<std::string>;

std::string P(const char* op, int x, int y) {
    return std::string(op) + "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

Calls operator+(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Calls VerticalAxis{"MoveTo(5,500)", "Pen(blue)", "LineTo(5,0)"};
Calls Axes(int baselineEnd) { return VerticalAxis + Calls{"MoveTo(5,250)", P("LineTo", baselineEnd, 250)}; }
const Calls Red{"Pen(red)"};

// A polyline: a move to the first point, lines to the others.
Calls Polyline(std::initializer_list<std::pair<int, int>> points) {
    Calls calls;
    bool first = true;
    for (auto [x, y] : points) {
        calls.push_back(P(first ? "MoveTo" : "LineTo", x, y));
        first = false;
    }
    return calls;
}

struct DrawingCase {
    std::string name;
    std::optional<std::string> content;  // nullopt: the file is missing
    ChartLayout layout;
    ChartScaling scaling;
    Calls expected;
    const char* fault;  // as testsupport::ThrownFault names it
};

std::ostream& operator<<(std::ostream& out, const DrawingCase& c) { return out << c.name; }

constexpr auto Curve = ChartLayout::Curve;
constexpr auto Eye = ChartLayout::EyeDiagram;
constexpr auto Shifted = ChartScaling::ShiftedRange;
constexpr auto Direct = ChartScaling::Direct;
constexpr auto Range = ChartScaling::Range;

std::string Samples(int count, const std::string& header) {
    std::ostringstream text;
    text << header;
    for (int i = 0; i < count; ++i) text << (i % 7) * 0.25 << (i % 10 == 9 ? "\r\n" : " ");
    return text.str();
}

const DrawingCase DrawingCases[] = {
    {"ShiftedRangeWorkedExample", "4 10 1 3 2 5", Curve, Shifted,
     Axes(40) + Red + Polyline({{0, 250}, {10, 240}, {20, 245}, {30, 230}}), "nothing"},
    {"SamplesOnSeparateLinesAndTrailingTokens", "4\r\n10\r\n1\r\n3\r\n2\r\n5\r\n99 junk", Curve, Shifted,
     Axes(40) + Red + Polyline({{0, 250}, {10, 240}, {20, 245}, {30, 230}}), "nothing"},
    {"DirectWorkedExampleTruncatesTowardZero", "4 10 0.5 -0.2 0.999 -0.003", Curve, Direct,
     Axes(40) + Red + Polyline({{0, 125}, {10, 300}, {20, 1}, {30, 250}}), "nothing"},
    {"RangeWorkedExample", "4 10 1.0 0.5 -0.5 0.2", Curve, Range,
     Axes(40) + Red + Polyline({{0, 237}, {10, 244}, {20, 256}, {30, 248}}), "nothing"},
    {"EyeWorkedExampleEachTraceStartsWithAMove", "5 2 3\n0 0.5 1 0.5 0\n0 -0.5 -1 -0.5 0", Eye, Range,
     Axes(150) + Red + Polyline({{0, 250}, {30, 219}, {60, 188}, {90, 219}, {120, 250}}) +
         Polyline({{0, 250}, {30, 281}, {60, 312}, {90, 281}, {120, 250}}),
     "nothing"},
    // q = 7: baseline at 49 x step, points 7 x step apart; s = 6 / 7 x 7 = 6.
    {"EyeSevenPointsPerTrace", "7 1 2 0 1 2 3 4 5 6", Eye, Range,
     Axes(98) + Red + Polyline({{0, 250}, {14, 209}, {28, 167}, {42, 125}, {56, 84}, {70, 42}, {84, 0}}),
     "nothing"},
    // Equal samples: the axes stay, the pen turns red, the first point faults.
    {"ShiftedRangeAllEqualIsInvalidOp", "3 10 2 2 2", Curve, Shifted, Axes(30) + Red, "EInvalidOp"},
    {"ShiftedRangeSingleSampleIsInvalidOp", "1 10 0.5", Curve, Shifted, Axes(10) + Red, "EInvalidOp"},
    {"RangeAllEqualIsZeroDivide", "3 10 2 2 2", Curve, Range, Axes(30) + Red, "EZeroDivide"},
    {"RangeAllZeroIsInvalidOp", "3 10 0 0 0", Curve, Range, Axes(30) + Red, "EInvalidOp"},
    {"EyeAllEqualIsZeroDivide", "2 1 1 3 3", Eye, Range, Axes(50) + Red, "EZeroDivide"},
    {"EyeAllZeroIsInvalidOp", "2 1 1 0 0", Eye, Range, Axes(50) + Red, "EInvalidOp"},
    {"EyeMoreThanFiftyPointsHasNoScale", "60 1 1 1 " + Samples(59, ""), Eye, Range, Axes(0) + Red,
     "EZeroDivide"},
    {"EyeNoPointsPerTraceIsIntegerDivision", "0 3 1 1 2 3", Eye, Range, VerticalAxis, "EDivByZero"},
    // A sample beyond the single range faults in the read: after the axes, or, where the
    // file is read before anything is drawn, with nothing on the canvas.
    {"ShiftedRangeOverflowingSampleKeepsAxes", "3 10 1 1e39 2", Curve, Shifted, Axes(30), "EOverflow"},
    {"DirectOverflowingSampleKeepsAxes", "3 10 1 -1e39 2", Curve, Direct, Axes(30), "EOverflow"},
    {"RangeOverflowingSampleDrawsNothing", "3 10 1 1e39 2", Curve, Range, Calls{}, "EOverflow"},
    {"EyeOverflowingSampleKeepsAxes", "2 1 1 1 1e39", Eye, Range, Axes(50), "EOverflow"},
    // A range scale beyond the single range faults as it is stored: the windows that draw
    // their axes first have taken up the red pen by then; the correlation chart has drawn
    // nothing. Two infinities of one sign fault in the difference (inf - inf).
    {"ShiftedRangeScaleOverflowAfterRedPen", "2 10 3e38 -3e38", Curve, Shifted, Axes(20) + Red, "EOverflow"},
    {"ShiftedRangeInfiniteSamplesAfterRedPen", "2 10 1e400 1e400", Curve, Shifted, Axes(20) + Red,
     "EInvalidOp"},
    {"RangeScaleOverflowDrawsNothing", "2 10 3e38 -3e38", Curve, Range, Calls{}, "EOverflow"},
    {"EyeScaleOverflowAfterRedPen", "2 1 1 3e38 -3e38", Eye, Range, Axes(50) + Red, "EOverflow"},
    {"DirectSingleSampleDrawsNoLine", "1 10 0.5", Curve, Direct, Axes(10) + Red + Calls{"MoveTo(0,125)"},
     "nothing"},
    {"DirectNegativeCountDrawsAxesOnly", "-2 10 1 2", Curve, Direct, Axes(-20) + Red, "nothing"},
    {"ShiftedRangeZeroCountDrawsAxesOnly", "0 10 1 2", Curve, Shifted, Axes(0) + Red, "nothing"},
    {"RangeNegativeCountDrawsAxesOnly", "-3 10 1 2 3", Curve, Range, Axes(-30) + Red, "nothing"},
    {"EyeNegativePointsDrawAxesOnly", "-5 -2 3 1 2 3 4", Eye, Range, Axes(150) + Red, "nothing"},
    {"EyeNoTracesDrawsAxesOnly", "5 0 3 1 2 3", Eye, Range, Axes(150) + Red, "nothing"},
    // Missing files: the axes drawn with nothing read, and no report.
    {"MissingCurveFile", std::nullopt, Curve, Shifted, Axes(0) + Red, "nothing"},
    {"MissingRangeFile", std::nullopt, Curve, Range, Axes(0) + Red, "nothing"},
    {"MissingEyeFile", std::nullopt, Eye, Range, VerticalAxis, "nothing"},
    {"EmptyCurveFile", "", Curve, Direct, Axes(0) + Red, "nothing"},
    // Short and malformed files: the curve ends at the last sample read.
    {"ShortCurveEndsAtLastSampleRead", "4 10 1 3", Curve, Shifted,
     Axes(40) + Red + Polyline({{0, 250}, {10, 230}}), "nothing"},
    {"MalformedTokenEndsTheCurve", "4 10 1 3 x 5", Curve, Shifted,
     Axes(40) + Red + Polyline({{0, 250}, {10, 230}}), "nothing"},
    {"HeaderWithoutSamples", "4 10", Curve, Shifted, Axes(40) + Red, "nothing"},
    {"HeaderWithoutStep", "4", Curve, Direct, Axes(0) + Red, "nothing"},
    {"ShortEyeEndsInsideTheSecondTrace", "5 2 3\n0 0.5 1 0.5 0\n-1 -0.5", Eye, Range,
     Axes(150) + Red + Polyline({{0, 250}, {30, 219}, {60, 188}, {90, 219}, {120, 250}}) +
         Polyline({{0, 312}, {30, 281}}),
     "nothing"},
    {"EyeWithoutStepOrTraces", "5", Eye, Range, Axes(0) + Red, "nothing"},
    // A huge count with few samples: three points, no allocation for the count, no hang.
    {"HugeCountReadsOnlyWhatIsThere", "2000000000 1 0.5 -0.25 1", Curve, Direct,
     Axes(2000000000) + Red + Polyline({{0, 125}, {1, 312}, {2, 0}}), "nothing"},
    // 32-bit products wrap as the machine's do: 2^30 x 4 is 0.
    {"BaselineProductWraps", "1073741824 4", Curve, Direct, Axes(0) + Red, "nothing"},
};

class ChartDrawingTable : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(ChartDrawingTable, DrawsExactlyTheseCalls) {
    const DrawingCase& c = GetParam();
    testsupport::CapturingReporter reporter;
    ScopedReporter scoped(reporter);

    RecordingCanvas canvas;
    const auto stream = testsupport::StreamOf(c.content);
    EXPECT_EQ(testsupport::ThrownFault([&] { DrawChart(*stream, c.layout, c.scaling, canvas); }), c.fault);
    EXPECT_THAT(canvas.Calls, ::testing::ElementsAreArray(c.expected));
    EXPECT_TRUE(reporter.Errors.empty());
    EXPECT_TRUE(reporter.MathErrors.empty());
}

// The lines a run of calls draws, one per LineTo that goes somewhere: "red 0,250 10,240".
Calls SegmentsOfCalls(const Calls& calls) {
    static const std::regex call(R"((MoveTo|LineTo|Pen)\(([^,)]*),?([^)]*)\))");
    Calls segments;
    std::string at;
    std::string pen = "black";
    for (const std::string& text : calls) {
        std::smatch m;
        if (!std::regex_match(text, m, call)) continue;  // a fill
        if (m[1] == "Pen") {
            pen = m[2];
            continue;
        }
        const std::string to = m[2].str() + "," + m[3].str();
        if (m[1] == "LineTo" && to != at) segments.push_back(pen + " " + at + " " + to);
        at = to;
    }
    return segments;
}

// The lines of an SVG document's polylines, in document order, between each point
// and the next.
Calls SegmentsOfSvg(const std::string& svg) {
    static const std::regex polyline(R"re(<polyline stroke="#([0-9a-f]{6})" points="([^"]*)"/>)re");
    Calls segments;
    for (std::sregex_iterator it(svg.begin(), svg.end(), polyline), end; it != end; ++it) {
        const std::string colour = (*it)[1] == "0000ff"   ? "blue"
                                   : (*it)[1] == "ff0000" ? "red"
                                                          : (*it)[1].str();
        std::istringstream points((*it)[2].str());
        std::string from;
        std::string to;
        points >> from;
        while (points >> to) {
            segments.push_back(colour + " " + from + " " + to);
            from = to;
        }
    }
    return segments;
}

// The SVG image of a drawing holds the lines its canvas calls draw, with their very
// coordinates and colours, and nothing else; a fault leaves what was drawn before it.
TEST_P(ChartDrawingTable, SvgHoldsTheLinesOfTheCalls) {
    const DrawingCase& c = GetParam();
    testsupport::CapturingReporter reporter;
    ScopedReporter scoped(reporter);

    RecordingCanvas recording;
    testsupport::ThrownFault(
        [&] { DrawChart(*testsupport::StreamOf(c.content), c.layout, c.scaling, recording); });
    VectorCanvas vector(ChartClientSize.Width, ChartClientSize.Height, clBtnFace);
    const auto stream = testsupport::StreamOf(c.content);
    EXPECT_EQ(testsupport::ThrownFault([&] { DrawChart(*stream, c.layout, c.scaling, vector); }), c.fault);
    const std::string svg = SvgOfDrawing(vector);
    EXPECT_THAT(svg, ::testing::HasSubstr("width=\"862\" height=\"613\" viewBox=\"0 0 862 613\""));
    EXPECT_THAT(SegmentsOfSvg(svg), ::testing::ElementsAreArray(SegmentsOfCalls(recording.Calls)));
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartDrawingTable, ::testing::ValuesIn(DrawingCases),
                         [](const auto& row) { return row.param.name; });

// Counts calls of one kind after the pen turned red.
struct CurveShape {
    int moves = 0;
    int lines = 0;
    std::string last;
};
CurveShape ShapeAfterRed(const Calls& calls) {
    CurveShape shape;
    bool red = false;
    for (const std::string& call : calls) {
        if (call == "Pen(red)") red = true;
        if (!red) continue;
        if (call.rfind("MoveTo", 0) == 0) ++shape.moves;
        if (call.rfind("LineTo", 0) == 0) ++shape.lines;
        shape.last = call;
    }
    return shape;
}

TEST(ChartDrawing, FileOfMoreThan99SamplesIsPlottedWhole) {
    RecordingCanvas canvas;
    DrawChart(*testsupport::StreamOf(Samples(150, "150 2\r\n")), Curve, Shifted, canvas);
    ASSERT_GE(canvas.Calls.size(), 5u);
    EXPECT_EQ(canvas.Calls[4], "LineTo(300,250)");
    const CurveShape shape = ShapeAfterRed(canvas.Calls);
    EXPECT_EQ(shape.moves, 1);
    EXPECT_EQ(shape.lines, 149);
    EXPECT_THAT(shape.last, ::testing::StartsWith("LineTo(298,"));
}

TEST(ChartDrawing, EyeOfMoreThan99SamplesDrawsEveryTrace) {
    RecordingCanvas canvas;
    DrawChart(*testsupport::StreamOf(Samples(120, "10 12 1\n")), Eye, Range, canvas);
    const CurveShape shape = ShapeAfterRed(canvas.Calls);
    EXPECT_EQ(shape.moves, 12);
    EXPECT_EQ(shape.lines, 12 * 9);
    EXPECT_THAT(shape.last, ::testing::StartsWith("LineTo(45,"));  // q = 5, k = 9
}

// p = 50: q = 1, so the points lie one step apart and s = (max - min) / 50.
TEST(ChartDrawing, EyeFiftyPointsPerTraceStepsOnce) {
    std::string text = "50 1 3\n";
    for (int i = 0; i < 50; ++i) text += (i % 2 ? "1 " : "0 ");
    RecordingCanvas canvas;
    DrawChart(*testsupport::StreamOf(text), Eye, Range, canvas);
    ASSERT_EQ(canvas.Calls.size(), 5u + 1u + 50u);
    EXPECT_EQ(canvas.Calls[4], "LineTo(150,250)");
    // s = 1 / 50 stored in single precision: 1 / 0.02f x 250 = 12500.0003 truncates to 12500.
    EXPECT_EQ(canvas.Calls[6], "MoveTo(0,250)");
    EXPECT_EQ(canvas.Calls[7], "LineTo(3,-12250)");
    EXPECT_EQ(canvas.Calls[55], "LineTo(147,-12250)");
}

// A curve of 50 samples spans the plot: lowest point on the baseline, highest at y = 0 or 1.
TEST(ChartDrawing, FiftySamplesFillTheShiftedRangePlot) {
    std::string text = "50 10\n";
    for (int i = 0; i < 50; ++i) text += std::to_string(0.37 * i - 3.1) + "\n";
    RecordingCanvas canvas;
    DrawChart(*testsupport::StreamOf(text), Curve, Shifted, canvas);
    EXPECT_EQ(canvas.Calls[4], "LineTo(500,250)");
    EXPECT_EQ(canvas.Calls[6], "MoveTo(0,250)");
    EXPECT_THAT(canvas.Calls.back(), ::testing::AnyOf("LineTo(490,0)", "LineTo(490,1)"));
}

// A paint reads as far as the samples it draws go, whatever follows them: a file
// of any size costs a paint the same time and memory. A count beyond the bound
// reads up to the bound and no further.
TEST(ChartDrawing, PaintReadsOnlyWhatItDraws) {
    struct Row {
        const char* name;
        std::string head;
        std::size_t mostBytes;
    };
    const Row rows[] = {
        {"50 samples, then more than ever read", "50 10\n", 128u << 10},
        {"a count beyond the bound", "2000000000 1\n", (128u << 10) + 4 * std::size_t{MaxChartSamples}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::size_t delivered = 0;  // the drawing closes the stream, and the source goes
        NumberInputStream stream(
            std::make_unique<testsupport::EndlessSource>(row.head, "0.5 -0.25 ", 1u << 16, &delivered));
        RecordingCanvas canvas;
        DrawChart(stream, Curve, Direct, canvas);
        EXPECT_GT(delivered, 0u);
        EXPECT_LE(delivered, row.mostBytes);
    }
}

// The members read their own file from the working directory.
TEST(ChartMembers, DrawMemberReadsItsFileInTheWorkingDirectory) {
    const testsupport::TempDir dir;
    const testsupport::ScopedWorkingDirectory inDir(dir.Path());
    dir.Write("output_app_5_gc.txt", "2 10 0.5 -0.2");
    RecordingCanvas canvas;
    DrawChartMember(*FindChartMemberByFileName("output_app_5_gc.txt"), canvas);
    EXPECT_THAT(canvas.Calls, ::testing::ElementsAreArray(Axes(20) + Red + Polyline({{0, 125}, {10, 300}})));
}

// A sample beyond the single range is the overflow fault of its window, and the box
// says where it stood.
TEST(ChartMembers, OverflowingSampleIsNamedWithItsFile) {
    const testsupport::TempDir dir;
    const testsupport::ScopedWorkingDirectory inDir(dir.Path());
    dir.Write("output_app_1_cdp.txt", "3 10 1 1e39 2");
    RecordingCanvas canvas;
    EXPECT_THAT([&canvas] { DrawChartMember(*FindChartMemberByFileName("output_app_1_cdp.txt"), canvas); },
                ::testing::ThrowsMessage<EOverflow>("Файл \"output_app_1_cdp.txt\", отсчет 2: " +
                                                    EOverflow().Message()));
    EXPECT_THAT(canvas.Calls, ::testing::ElementsAreArray(Axes(30)));
}

// Whatever lies under a window's file name instead of a file, the window draws what
// it draws for a missing file, at once.
TEST(ChartMembers, NameThatHoldsNoFileDrawsTheBareAxesAtOnce) {
    const testsupport::TempDir dir;
    const testsupport::ScopedWorkingDirectory inDir(dir.Path());
    for (const testsupport::HostileCase& c : testsupport::HostileCases()) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all("output_app_5_gc.txt");
        testsupport::MakeHostile("output_app_5_gc.txt", c.Kind);
        const testsupport::BlockWatchdog watchdog(c.Name);
        RecordingCanvas canvas;
        DrawChartMember(*FindChartMemberByFileName("output_app_5_gc.txt"), canvas);
        EXPECT_THAT(canvas.Calls, ::testing::ElementsAreArray(Axes(0) + Red));
        EXPECT_FALSE(CurrentFileState("output_app_5_gc.txt").Exists);
    }
}

}  // namespace
