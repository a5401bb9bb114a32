#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/Errors.h"
#include "textdata/NumberStream.h"

namespace {

constexpr std::int32_t IntSentinel = -777;
constexpr float FloatSentinel = -777.0f;
constexpr double Inf = std::numeric_limits<double>::infinity();

using enum StreamState;

// One read of a script: its kind ('i' ReadInt, 'f' ReadFloat), the value stored
// (none: the target keeps its value) and the stream state after it.
struct Read {
    char kind;
    std::optional<double> stored;
    StreamState state;
};

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<Read> reads;
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

const char* StateName(StreamState state) {
    switch (state) {
        case Good:
            return "Good";
        case AtEnd:
            return "AtEnd";
        case Failed:
            return "Failed";
    }
    return "?";
}

const ReadCase readCases[] = {
    // Two tokens on one line and one on the next; the fourth read fails either way.
    {"TwoLinesEndingRightAfterNumber",
     "12 34\r\n5",
     {{'i', 12, Good}, {'i', 34, Good}, {'i', 5, AtEnd}, {'i', {}, Failed}}},
    {"TwoLinesEndingWithLineEnd",
     "12 34\r\n5\r\n",
     {{'i', 12, Good}, {'i', 34, Good}, {'i', 5, Good}, {'i', {}, Failed}}},
    {"FailedIsFinal", "x 1 2", {{'i', {}, Failed}, {'i', {}, Failed}, {'f', {}, Failed}}},

    // Integer grammar.
    {"LeadingZeroIsADigit", "010", {{'i', 10, AtEnd}}},
    {"HexPrefixStopsAtX", "0x1F", {{'i', 0, Good}, {'i', {}, Failed}}},
    {"PointEndsInteger", "12.5", {{'i', 12, Good}, {'i', {}, Failed}}},
    {"ExponentEndsInteger", "1e5", {{'i', 1, Good}, {'i', {}, Failed}}},
    {"PlusSign", "+7 ", {{'i', 7, Good}}},
    {"LargestInt", "2147483647", {{'i', 2147483647, AtEnd}}},
    {"SmallestInt", "-2147483648", {{'i', -2147483648.0, AtEnd}}},
    {"AboveLargestClampsAndFails", "2147483648 1", {{'i', 2147483647, Failed}, {'i', {}, Failed}}},
    {"BelowSmallestClampsAndFails", "-2147483649", {{'i', -2147483648.0, Failed}}},
    {"HugeIntClamps", "99999999999999999999999999", {{'i', 2147483647, Failed}}},
    {"SignThenSpaceFails", "- 5", {{'i', {}, Failed}, {'i', {}, Failed}}},
    {"SignAloneAtEndFails", "-", {{'i', {}, Failed}}},
    {"DoubleSignFails", "--5", {{'i', {}, Failed}}},
    {"EmptyFileFails", "", {{'i', {}, Failed}}},
    {"WhiteSpaceOnlyFails", " \t\r\n ", {{'f', {}, Failed}}},

    // White space and the text's end.
    {"AllWhiteSpaceBytes",
     "\t1\n2\v3\f4\r5 6",
     {{'i', 1, Good}, {'i', 2, Good}, {'i', 3, Good}, {'i', 4, Good}, {'i', 5, Good}, {'i', 6, AtEnd}}},
    {"LoneCrIsWhiteSpace", "1\r2\r", {{'i', 1, Good}, {'i', 2, Good}, {'i', {}, Failed}}},
    {"NoBreakSpaceIsNotWhiteSpace",
     "\xA0"
     "5",
     {{'i', {}, Failed}}},
    {"EndOfTextByteEndsText", "7\x1A 8", {{'i', 7, AtEnd}, {'i', {}, Failed}}},
    {"EndOfTextByteAfterSpace",
     "7 \x1A"
     "8",
     {{'i', 7, Good}, {'i', {}, Failed}}},

    // Floating-point grammar.
    {"CommaEndsFloat", "1,5", {{'f', 1, Good}, {'f', {}, Failed}}},
    {"PointFirst", ".5", {{'f', 0.5, AtEnd}}},
    {"PointLast", "5.", {{'f', 5, AtEnd}}},
    {"SignPointExponent", "-.5e-3", {{'f', -0.0005, AtEnd}}},
    {"CapitalExponentWithPlus", "1E+05", {{'f', 100000, AtEnd}}},
    {"FourTokens",
     ".5 5. -.5e-3 1E+05",
     {{'f', 0.5, Good}, {'f', 5, Good}, {'f', -0.0005, Good}, {'f', 100000, AtEnd}}},
    {"ExponentWithoutDigitsFails", "1.5e", {{'f', {}, Failed}}},
    {"ExponentSignWithoutDigitsFails", "1.5e+ 2", {{'f', {}, Failed}, {'f', {}, Failed}}},
    {"PointAloneFails", ". 5", {{'f', {}, Failed}}},
    {"ExponentNeedsADigitFirst", ".e5", {{'f', {}, Failed}}},
    {"InfIsNotANumber", "inf", {{'f', {}, Failed}}},
    {"NanIsNotANumber", "nan", {{'f', {}, Failed}}},
    {"SecondPointStartsNextNumber", "1.2.3", {{'f', 1.2f, Good}, {'f', 0.3f, AtEnd}}},
    {"PointAfterExponentStartsNextNumber", "5e3.25", {{'f', 5000, Good}, {'f', 0.25, AtEnd}}},
    {"FloatTokenReadAsInteger", "2.75 4", {{'i', 2, Good}, {'f', 0.75, Good}, {'i', 4, AtEnd}}},
    {"NegativeZero", "-0.0", {{'f', -0.0, AtEnd}}},
    {"TinyReadsAsZero", "1e-50", {{'f', 0, AtEnd}}},
    {"TinyReadsAsSubnormal", "1e-45", {{'f', std::numeric_limits<float>::denorm_min(), AtEnd}}},
    {"BeyondDoubleIsInfinity", "1e400 -1e400", {{'f', Inf, Good}, {'f', -Inf, AtEnd}}},
    {"JustAboveFloatMaxRoundsDown", "3.4028235e38", {{'f', FLT_MAX, AtEnd}}},
    {"ManyDigitsCountForMagnitude", "123456789012345678901234567890", {{'f', 1.2345678901234567e29, AtEnd}}},
    {"LeadingZerosAfterPoint", "0.000000000000000000000000000012345", {{'f', 1.2345e-29, AtEnd}}},
    {"ZeroWithHugeExponent", "0e999999999999", {{'f', 0, AtEnd}}},
    // Only the first 17 significant digits take part: the 18th digit would lift
    // the value past the double midpoint that decides the rounding to single.
    {"SeventeenSignificantDigits", "1.00000005960464489", {{'f', 1.0, AtEnd}}},
    // A million digits shift the written exponent by a million; the two must be
    // added before anything is clamped.
    {"MillionZerosAfterThePointOffsetByTheExponent",
     "0." + std::string(1'000'001, '0') + "1e1000001",
     {{'f', 0.1, AtEnd}}},
    {"MillionDigitsOffsetByTheExponent",
     "1" + std::string(1'000'001, '0') + "e-1000001",
     {{'f', 1.0, AtEnd}}},
    {"ExponentBeyondEveryLimit",
     "1e99999999999999999999999 1e-99999999999999999999999",
     {{'f', Inf, Good}, {'f', 0, AtEnd}}},
};

class ReadScriptTest : public TempDirTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadScriptTest, StoresAndStates) {
    const ReadCase& c = GetParam();
    NumberInputStream stream(WriteFile("in.txt", c.text));
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
        const Read& read = c.reads[i];
        SCOPED_TRACE("read " + std::to_string(i + 1));
        if (read.kind == 'i') {
            std::int32_t target = IntSentinel;
            stream.ReadInt(target);
            EXPECT_EQ(target, read.stored ? static_cast<std::int32_t>(*read.stored) : IntSentinel);
        } else {
            float target = FloatSentinel;
            stream.ReadFloat(target);
            const float expected = read.stored ? static_cast<float>(*read.stored) : FloatSentinel;
            // Bit patterns, so that the sign of a zero counts.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(target), std::bit_cast<std::uint32_t>(expected))
                << target << " instead of " << expected;
        }
        EXPECT_STREQ(StateName(stream.State()), StateName(read.state));
    }
}

INSTANTIATE_TEST_SUITE_P(Tokens, ReadScriptTest, ::testing::ValuesIn(readCases),
                         [](const auto& row) { return std::string(row.param.name); });

using NumberInputStreamTest = TempDirTest;

TEST_F(NumberInputStreamTest, SeventeenDigitRuleDiffersFromCorrectRounding) {
    // The row above is only meaningful if a correctly rounding reader disagrees.
    EXPECT_EQ(std::strtof("1.00000005960464489", nullptr), 1.0f + FLT_EPSILON);
}

TEST_F(NumberInputStreamTest, BeyondSingleRangeRaisesOverflowAndKeepsTarget) {
    for (const char* token : {"1e39", "-1e39", "3.40282357e38"}) {
        SCOPED_TRACE(token);
        NumberInputStream stream(WriteFile("big.txt", std::string(token) + " 2"));
        float target = FloatSentinel;
        EXPECT_THROW(stream.ReadFloat(target), EOverflow);
        EXPECT_EQ(target, FloatSentinel);
    }
}

TEST_F(NumberInputStreamTest, MissingFileFailsEveryReadSilently) {
    NumberInputStream stream(Path("no-such-file.txt"));
    EXPECT_EQ(stream.State(), Failed);
    std::int32_t i = IntSentinel;
    float f = FloatSentinel;
    stream.ReadInt(i);
    stream.ReadFloat(f);
    stream.ReadInt(i);
    EXPECT_EQ(i, IntSentinel);
    EXPECT_EQ(f, FloatSentinel);
    EXPECT_EQ(stream.State(), Failed);
    stream.CloseStream();
}

TEST_F(NumberInputStreamTest, DirectoryFailsFromTheStart) {
    NumberInputStream stream(Path(""));
    EXPECT_EQ(stream.State(), Failed);
    std::int32_t i = IntSentinel;
    stream.ReadInt(i);
    EXPECT_EQ(i, IntSentinel);
}

TEST_F(NumberInputStreamTest, NumbersSpreadOverLinesAnyWay) {
    NumberInputStream stream(WriteFile("spread.txt", "3\r\n\r\n  0.5\t-2\r\n\r\n1e1 \r\n"));
    std::int32_t count = 0;
    float a = 0, b = 0, c = 0;
    stream.ReadInt(count);
    stream.ReadFloat(a);
    stream.ReadFloat(b);
    stream.ReadFloat(c);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(a, 0.5f);
    EXPECT_EQ(b, -2.0f);
    EXPECT_EQ(c, 10.0f);
    EXPECT_EQ(stream.State(), Good);
}

// What a message about a failed read can quote: the token where the read looked.
TEST_F(NumberInputStreamTest, LastTokenShowsWhatTheReadFound) {
    NumberInputStream stream(WriteFile("tokens.txt", "  12\r\n\t1.5e+x 2"));
    std::int32_t i = 0;
    float f = 0;
    EXPECT_EQ(stream.LastToken(), "") << "before any read";
    stream.ReadInt(i);
    EXPECT_EQ(stream.LastToken(), "12");
    stream.ReadFloat(f);
    EXPECT_EQ(stream.State(), Failed);
    EXPECT_EQ(stream.LastToken(), "1.5e+x") << "from where the number began, bytes taken included";
    stream.ReadInt(i);
    EXPECT_EQ(stream.LastToken(), "") << "a read on a failed stream looks nowhere";

    NumberInputStream bytes(WriteFile("bytes.txt", "1 2\xE4\xE2 3"));
    bytes.ReadInt(i);
    EXPECT_FALSE(bytes.StoppedInsideToken());
    bytes.ReadInt(i);
    EXPECT_EQ(bytes.LastToken(), "2\xE4\xE2") << "a good read too; bytes as they stand";
    EXPECT_TRUE(bytes.StoppedInsideToken()) << "the rest of the token waits for the next read";
    NumberInputStream big(WriteFile("big.txt", "99999999999 1"));
    big.ReadInt(i);
    EXPECT_EQ(big.LastToken(), "99999999999");
    NumberInputStream longToken(WriteFile("long.txt", std::string(50, '7') + "x"));
    longToken.ReadInt(i);
    EXPECT_EQ(longToken.LastToken(), std::string(NumberInputStream::LastTokenLimit, '7'));

    NumberInputStream ending(WriteFile("ending.txt", "5 \r\n"));
    ending.ReadInt(i);
    EXPECT_FALSE(ending.StoppedInsideToken());
    ending.ReadInt(i);
    EXPECT_FALSE(ending.StoppedInsideToken()) << "a failed read stored nothing";
    EXPECT_EQ(ending.State(), Failed);
    EXPECT_EQ(ending.LastToken(), "") << "the end of the text";
    NumberInputStream closed(WriteFile("closed.txt", "5 6"));
    closed.ReadInt(i);
    closed.CloseStream();
    EXPECT_EQ(closed.LastToken(), "");
}

TEST_F(NumberInputStreamTest, ReadsAfterCloseFail) {
    NumberInputStream stream(WriteFile("closed.txt", "1 2"));
    std::int32_t value = IntSentinel;
    stream.ReadInt(value);
    stream.CloseStream();
    stream.ReadInt(value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(stream.State(), Failed);
}

}  // namespace
