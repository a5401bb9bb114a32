#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "support/HostileFiles.h"
#include "support/ScopedLocale.h"
#include "support/Sources.h"
#include "support/TempDir.h"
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

const ReadCase ReadCases[] = {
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

class ReadScriptTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadScriptTest, StoresAndStates) {
    const ReadCase& c = GetParam();
    NumberInputStream stream(BytesSource(c.text));
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
        const Read& read = c.reads[i];
        SCOPED_TRACE("read " + std::to_string(i + 1));
        if (read.kind == 'i') {
            std::int32_t target = IntSentinel;
            EXPECT_EQ(stream.ReadInt(target), read.stored.has_value());
            EXPECT_EQ(target, read.stored ? static_cast<std::int32_t>(*read.stored) : IntSentinel);
        } else {
            float target = FloatSentinel;
            EXPECT_EQ(stream.ReadFloat(target), read.stored.has_value());
            const float expected = read.stored ? static_cast<float>(*read.stored) : FloatSentinel;
            // Bit patterns, so that the sign of a zero counts.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(target), std::bit_cast<std::uint32_t>(expected))
                << target << " instead of " << expected;
        }
        EXPECT_STREQ(StateName(stream.State()), StateName(read.state));
    }
}

INSTANTIATE_TEST_SUITE_P(Tokens, ReadScriptTest, ::testing::ValuesIn(ReadCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(NumberInputStream, BeyondSingleRangeRaisesOverflowAndKeepsTarget) {
    for (const char* token : {"1e39", "-1e39", "3.40282357e38"}) {
        SCOPED_TRACE(token);
        NumberInputStream stream(BytesSource(std::string(token) + " 2"));
        float target = FloatSentinel;
        EXPECT_THROW(stream.ReadFloat(target), EOverflow);
        EXPECT_EQ(target, FloatSentinel);
    }
}

// A file that does not open and one that opens but cannot be read fail from the
// start; every read then fails silently.
TEST(NumberInputStream, FilesThatCannotBeReadFailFromTheStart) {
    const testsupport::TempDir dir;
    for (const std::filesystem::path& path : {dir / "no-such-file.txt", dir.Path()}) {
        SCOPED_TRACE(path.string());
        NumberInputStream stream(path);
        EXPECT_EQ(stream.State(), Failed);
        std::int32_t i = IntSentinel;
        float f = FloatSentinel;
        EXPECT_FALSE(stream.ReadInt(i));
        EXPECT_FALSE(stream.ReadFloat(f));
        EXPECT_EQ(i, IntSentinel);
        EXPECT_EQ(f, FloatSentinel);
        EXPECT_EQ(stream.State(), Failed);
        stream.CloseStream();
    }
    dir.Write("empty.txt", "");
    NumberInputStream empty(dir / "empty.txt");
    EXPECT_EQ(empty.State(), Good) << "an empty file opens; its first read fails";
}

// Whatever lies under the name instead of a file, the stream fails at once with the
// reason, and never waits (a FIFO without a writer would block an ordinary open).
TEST(NumberInputStream, NamesThatHoldNoFileFailAtOnceWithTheReason) {
    const testsupport::TempDir dir;
    for (const testsupport::HostileCase& c : testsupport::HostileCases()) {
        SCOPED_TRACE(c.Name);
        const std::filesystem::path path =
            dir / (std::string("in-") + std::to_string(static_cast<int>(c.Kind)));
        testsupport::MakeHostile(path, c.Kind);
        const testsupport::BlockWatchdog watchdog(c.Name);
        NumberInputStream stream(path);
        EXPECT_EQ(stream.State(), Failed);
        EXPECT_EQ(stream.OpenFailureReason(), c.Reason);
        std::int32_t value = IntSentinel;
        EXPECT_FALSE(stream.ReadInt(value));
        EXPECT_EQ(value, IntSentinel);
    }
    NumberInputStream missing(dir / "no-such-file.txt");
    EXPECT_EQ(missing.OpenFailureReason(), "файл не найден");
}

TEST(NumberInputStream, ReadsAFileAsTheStreamsOfTheSuiteDo) {
    const testsupport::TempDir dir;
    dir.Write("spread.txt", "3\r\n\r\n  0.5\t-2\r\n\r\n1e1 \r\n");
    NumberInputStream stream(dir / "spread.txt");
    std::int32_t count = 0;
    float a = 0, b = 0, c = 0;
    EXPECT_TRUE(stream.ReadInt(count));
    EXPECT_TRUE(stream.ReadFloat(a));
    EXPECT_TRUE(stream.ReadFloat(b));
    EXPECT_TRUE(stream.ReadFloat(c));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(a, 0.5f);
    EXPECT_EQ(b, -2.0f);
    EXPECT_EQ(c, 10.0f);
    EXPECT_EQ(stream.State(), Good);
}

// What a message about a failed read can quote: the token where the read looked.
TEST(NumberInputStream, LastTokenShowsWhatTheReadFound) {
    NumberInputStream stream(BytesSource("  12\r\n\t1.5e+x 2"));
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

    NumberInputStream bytes(BytesSource("1 2\xE4\xE2 3"));
    bytes.ReadInt(i);
    EXPECT_FALSE(bytes.StoppedInsideToken());
    bytes.ReadInt(i);
    EXPECT_EQ(bytes.LastToken(), "2\xE4\xE2") << "a good read too; bytes as they stand";
    EXPECT_TRUE(bytes.StoppedInsideToken()) << "the rest of the token waits for the next read";
    NumberInputStream big(BytesSource("99999999999 1"));
    big.ReadInt(i);
    EXPECT_EQ(big.LastToken(), "99999999999");
    NumberInputStream longToken(BytesSource(std::string(50, '7') + "x"));
    longToken.ReadInt(i);
    EXPECT_EQ(longToken.LastToken(), std::string(NumberInputStream::LastTokenLimit, '7'));

    NumberInputStream ending(BytesSource("5 \r\n"));
    ending.ReadInt(i);
    EXPECT_FALSE(ending.StoppedInsideToken());
    ending.ReadInt(i);
    EXPECT_FALSE(ending.StoppedInsideToken()) << "a failed read stored nothing";
    EXPECT_EQ(ending.State(), Failed);
    EXPECT_EQ(ending.LastToken(), "") << "the end of the text";
    NumberInputStream closed(BytesSource("5 6"));
    closed.ReadInt(i);
    closed.CloseStream();
    EXPECT_EQ(closed.LastToken(), "");
}

TEST(NumberInputStream, ReadsAfterCloseFail) {
    NumberInputStream stream(BytesSource("1 2"));
    std::int32_t value = IntSentinel;
    stream.ReadInt(value);
    stream.CloseStream();
    EXPECT_FALSE(stream.ReadInt(value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(stream.State(), Failed);
}

TEST(NumberInputStream, ReadsOnlyAsFarAsItsNumbersGo) {
    auto source = std::make_unique<testsupport::EndlessSource>("", "12 ", 1000);
    const testsupport::EndlessSource& endless = *source;
    NumberInputStream stream(std::move(source));
    std::int32_t value = 0;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stream.ReadInt(value));
    EXPECT_EQ(value, 12);
    EXPECT_LE(endless.Delivered(), 1000u);
}

// The stream reads through a buffer of its own: numbers, and the token a message
// quotes, come out the same wherever the buffer's edges fall. The source here hands
// out pieces of every size from 1 to 9 bytes, after a run of white space longer
// than the buffer.
TEST(NumberInputStream, BufferEdgesChangeNothing) {
    const std::string padding(70'000, ' ');
    const std::string text = padding + "123456 -7.25e1 " + std::string(100, '9') + "x 4,5";
    for (std::size_t piece = 1; piece <= 9; ++piece) {
        SCOPED_TRACE(piece);
        auto source = std::make_unique<testsupport::EndlessSource>("", text, piece);
        // Only the text once: the last read stops at the comma, before the repeat.
        NumberInputStream stream(std::move(source));
        std::int32_t i = 0;
        float f = 0;
        ASSERT_TRUE(stream.ReadInt(i));
        EXPECT_EQ(i, 123456);
        ASSERT_TRUE(stream.ReadFloat(f));
        EXPECT_EQ(f, -72.5f);
        ASSERT_TRUE(stream.ReadInt(i));
        EXPECT_EQ(i, 2147483647);
        EXPECT_EQ(stream.LastToken(), std::string(NumberInputStream::LastTokenLimit, '9'));
        EXPECT_EQ(stream.State(), Failed);
    }
    for (std::size_t piece : {1u, 4u, 64u}) {
        SCOPED_TRACE(piece);
        NumberInputStream stream(
            std::make_unique<testsupport::EndlessSource>("", padding + "1.5e+x 2 ", piece));
        float f = 0;
        EXPECT_FALSE(stream.ReadFloat(f));
        EXPECT_EQ(stream.LastToken(), "1.5e+x");
    }
}

// A random script of number tokens and what lies around them: signs, leading
// zeros, up to 22 digits on either side of the point, exponents of up to six
// digits (or none after the marker), bytes that end or fail a number, the
// end-of-text byte, and separators from none to a run of blanks.
std::string RandomTokenScript(std::mt19937_64& random) {
    const auto pick = [&random](std::initializer_list<const char*> choices) {
        return std::string(
            choices.begin()[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)]);
    };
    const auto digits = [&random](int most) {
        std::string text(std::uniform_int_distribution<std::size_t>(0, most)(random), '0');
        for (char& c : text) c = static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
        return text;
    };
    std::string script;
    const int tokens = std::uniform_int_distribution<int>(1, 8)(random);
    for (int t = 0; t < tokens; ++t) {
        script += pick({"", " ", "  ", "\r\n", "\t", "            "});
        script += pick({"", "", "", "+", "-"});
        script += pick({"", "", "0", "000"});
        script += digits(22);
        if (std::uniform_int_distribution<int>(0, 2)(random) != 0)
            script += "." + pick({"", "", "0", "00000"}) + digits(22);
        if (std::uniform_int_distribution<int>(0, 2)(random) == 0)
            script += pick({"e", "E"}) + pick({"", "+", "-"}) + digits(6);
        script += pick({"", "", "", "", ",5", "x", ".", "e", "inf", "\x1A", "1e400", "3.4028236e38"});
    }
    return script;
}

// One read as a message would tell it: what the call returned and stored, whether
// it threw, the state after it and the token it quotes.
std::string ReadOutcome(NumberInputStream& stream, bool floating) {
    std::string outcome;
    try {
        if (floating) {
            float target = FloatSentinel;
            outcome = stream.ReadFloat(target) ? "stored " : "none ";
            outcome += std::to_string(std::bit_cast<std::uint32_t>(target));
        } else {
            std::int32_t target = IntSentinel;
            outcome = stream.ReadInt(target) ? "stored " : "none ";
            outcome += std::to_string(target);
        }
    } catch (const EOverflow&) {
        outcome = "EOverflow";
    }
    return outcome + " " + StateName(stream.State()) + " [" + stream.LastToken() + "] " +
           (stream.StoppedInsideToken() ? "inside" : "after");
}

// Numbers are taken from the buffer directly when they lie there whole; a source
// that hands out one byte at a time never lets them, so the two readings of the
// same random scripts must agree read by read.
TEST(NumberInputStream, TokensReadWholeFromTheBufferReadAsByteByByte) {
    std::mt19937_64 random(1212);
    for (int n = 0; n < 20000; ++n) {
        const std::string script = RandomTokenScript(random);
        NumberInputStream whole(BytesSource(script));
        NumberInputStream trickled(std::make_unique<testsupport::PieceSource>(script, 1));
        for (int read = 0; read < 10; ++read) {
            const bool floating = read % 4 != 3;
            ASSERT_EQ(ReadOutcome(whole, floating), ReadOutcome(trickled, floating))
                << "read " << read + 1 << " of \"" << script << "\"";
        }
    }
}

// Under a Russian locale the C library writes and reads a decimal comma; the
// streams keep the full stop of the files of the suite.
TEST(NumberInputStream, LocaleWithDecimalCommaChangesNothing) {
    const testsupport::ScopedLocale russian(testsupport::RussianLocale);
    ASSERT_TRUE(russian.Active())
        << "the ru_RU.UTF-8 locale is not installed (scripts/install-deps.sh makes it)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5") << "the locale must use the decimal comma for this test to mean anything";

    NumberInputStream stream(BytesSource("1.5 2,5 -0.001e3"));
    float a = 0, b = 0, c = 0;
    EXPECT_TRUE(stream.ReadFloat(a));
    EXPECT_TRUE(stream.ReadFloat(b));
    EXPECT_EQ(a, 1.5f);
    EXPECT_EQ(b, 2.0f) << "a comma ends the number";
    EXPECT_FALSE(stream.ReadFloat(c));
    EXPECT_EQ(FormatFloat(1.5f), "1.5");
    EXPECT_EQ(FormatFloat(-1234567.0f), "-1.23457e+06");
}

}  // namespace
