// Reading the noise parameter file and the channel response file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/Errors.h"
#include "noise/NoiseInputs.h"
#include "textdata/NumberStream.h"

namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Wraps the text in a byte source and a number stream, so each test reads parameters through the
// same reader as a file would use, with no file on disk.
NoiseParameters ParametersFrom(const std::string& text) {
    NumberInputStream stream(BytesSource(text));
    return ReadNoiseParameters(stream);
}

// Same wrapping for the response reader; `count` is passed through as how many values to read
// after the two lead values.
ChannelResponse ResponseFrom(std::int32_t count, const std::string& text) {
    NumberInputStream stream(BytesSource(text));
    return ReadChannelResponse(count, stream);
}

TEST(NoiseInputs, ParametersReadAlikeWhateverTheWhiteSpace) {
    // The same twelve numbers laid out with spaces, CR LF, tabs and blank lines, and trailing text
    // or a comma right after the twelfth. All four must give the same fields, so separators do not
    // matter and reading stops after the twelfth number.
    for (const char* text : {"100 12 10 2 3 1.5 1.38e-23 3 75 290 .5 2\n",
                             "100\r\n12\r\n10\r\n2\r\n3\r\n1.5\r\n1.38e-23\r\n3\r\n75\r\n290\r\n.5\r\n2",
                             "\t100   12\n\n10 2\t3 1.5\n1.38e-23 3 75 290 .5 2 and anything after",
                             "100 12 10 2 3 1.5 1.38e-23 3 75 290 .5 2,nothing after the twelfth is read"}) {
        SCOPED_TRACE(text);
        const NoiseParameters p = ParametersFrom(text);
        EXPECT_EQ(p.ResponseCount, 100);
        EXPECT_EQ(p.CanvasScaleX, 12);
        EXPECT_EQ(p.SweepCount, 10);
        EXPECT_EQ(p.ChartRowStep, 2);
        EXPECT_EQ(p.ChartColumnStep, 3);
        EXPECT_EQ(p.ResultScale, 1.5f);
        // The float literal keeps the comparison exact in single precision; the double 1.38e-23
        // would not equal the stored float.
        EXPECT_EQ(p.BoltzmannConstant, 1.38e-23f);
        EXPECT_EQ(p.NoiseFactorDb, 3.0f);
        EXPECT_EQ(p.InputResistance, 75.0f);
        EXPECT_EQ(p.Temperature, 290.0f);
        EXPECT_EQ(p.BandScale, 0.5f);
        EXPECT_EQ(p.ChartLevelScale, 2.0f);
    }
}

TEST(NoiseInputs, ResponseReadsLeadValuesAndExactlyTheCountAsked) {
    // With count 3 the reader stops after the third value, whether a space or a comma follows it,
    // so the 9 is never read.
    for (const char* text : {"7 8 0.5\n0.25 2 9", "7 8 0.5\n0.25 2,9"}) {
        SCOPED_TRACE(text);
        const ChannelResponse r = ResponseFrom(3, text);
        EXPECT_EQ(r.LeadValue1, 7.0f);
        EXPECT_EQ(r.LeadValue2, 8.0f);
        // Values are indexed from 1: the first value after the two lead values lands in Values[1].
        EXPECT_EQ(r.Values[1], 0.5f);
        EXPECT_EQ(r.Values[2], 0.25f);
        EXPECT_EQ(r.Values[3], 2.0f);
        EXPECT_EQ(r.Values[4], 0.0f) << "the 9 is never read";
    }
}

TEST(NoiseInputs, ResponseFillsTheWholeTableAt199) {
    std::string text = "0 0";
    // Builds "0 0 1 2 ... 199", so each Values[i] should equal i, up to 199, the largest count
    // accepted.
    for (int i = 1; i <= 199; ++i) text += " " + std::to_string(i);
    const ChannelResponse r = ResponseFrom(199, text);
    EXPECT_EQ(r.Values[1], 1.0f);
    EXPECT_EQ(r.Values[199], 199.0f);
}

// Both 200 and -1 fall outside 0..199 and throw a message that names the field and the range. The
// text holds only three values, so the refusal has to come before any reading.
TEST(NoiseInputs, ResponseCountBeyondTheTableIsRefusedBeforeReading) {
    EXPECT_THAT([] { ResponseFrom(200, "0 0 1 2 3"); },
                ThrowsMessage<Exception>(HasSubstr("поле ResponseCount (размерность массива "
                                                   "амплитудно-частотной характеристики) = 200")));
    EXPECT_THAT([] { ResponseFrom(-1, "0 0 1 2 3"); },
                ThrowsMessage<Exception>(HasSubstr("= -1, допустимо от 0 до 199")));
}

TEST(NoiseInputs, FloatBeyondSingleRangeIsAnOverflowFault) {
    // 1e39 is past the largest float (about 3.4e38), so reading it in single precision raises
    // EOverflow rather than storing infinity.
    EXPECT_THROW(ParametersFrom("100 12 10 1 1 1e39 1 0 1 1 1 1"), EOverflow);
}

}  // namespace
