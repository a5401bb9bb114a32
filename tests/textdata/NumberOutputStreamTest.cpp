/*
 * Tests how numbers and lines are written as text. FormatFloat is checked against a table of named
 * cases and against printf's %g on random bit patterns. NumberOutputStream is checked on real
 * files in a per-test scratch folder and on an in-memory sink that runs out of room. The stream
 * tests fix the order callers rely on: opening empties the file, text reaches the file only at
 * each line end or at CloseStream, and once the stream has failed or closed, later writes change
 * nothing. A last test reads the written numbers back through NumberInputStream.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "core/Errors.h"
#include "core/Reporter.h"
#include "support/CapturingReporter.h"
#include "support/TempDir.h"
#include "textdata/ByteSource.h"
#include "textdata/NumberStream.h"
#include "textdata/Numeric.h"

namespace {

// One row of the FormatFloat table: name labels the generated test and written is the exact text
// expected.
struct FloatCase {
    const char* name;
    float value;
    const char* written;
};

// Lets gtest print a row by its name in failure messages instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const FloatCase& c) { return out << c.name; }

// Each row fixes one edge of six-significant-digit general notation. Both zeros print as "0". The
// form turns scientific below an exponent of -4 or from 6 up, so 0.0001 stays fixed but 0.00001 is
// 1e-05, and 999999 stays fixed but 1000000 is 1e+06. Rounding can carry into the next decade, as
// 999999.5 becomes 1e+06. NaN keeps its sign.
const FloatCase FloatCases[] = {
    {"Zero", 0.0f, "0"},
    {"NegativeZero", -0.0f, "0"},
    {"One", 1.0f, "1"},
    {"MinusTwoAndAHalf", -2.5f, "-2.5"},
    {"OneTenth", 0.1f, "0.1"},
    {"Pi", 3.1415925f, "3.14159"},
    {"TenThousandth", 0.0001f, "0.0001"},
    {"HundredThousandth", 0.00001f, "1e-05"},
    {"SmallNegative", -0.000123456789f, "-0.000123457"},
    {"HundredThousand", 100000.0f, "100000"},
    {"SixNines", 999999.0f, "999999"},
    {"Million", 1000000.0f, "1e+06"},
    {"RoundedToSixDigits", 123456.7f, "123457"},
    {"ScientificSixDigits", 1234567.0f, "1.23457e+06"},
    {"TieToEvenDown", 100000.5f, "100000"},
    {"TieToEvenFraction", 12345.25f, "12345.2"},
    {"RoundsUpToNextDecade", 999999.5f, "1e+06"},
    {"TenBillion", 1e10f, "1e+10"},
    {"LargestSingle", FLT_MAX, "3.40282e+38"},
    {"SmallestSubnormal", std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), "nan"},
    {"NegativeNotANumber", -std::numeric_limits<float>::quiet_NaN(), "-nan"},
    {"Infinity", std::numeric_limits<float>::infinity(), "inf"},
    {"NegativeInfinity", -std::numeric_limits<float>::infinity(), "-inf"},
};

// Parameterized fixture: each FloatCases row becomes one test.
class WriteFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(WriteFloatTest, GeneralNotationSixDigits) {
    EXPECT_EQ(FormatFloat(GetParam().value), GetParam().written);
}

// The lambda makes each row's name the test's suffix, so a failure reads as
// Values/WriteFloatTest.GeneralNotationSixDigits/Pi.
INSTANTIATE_TEST_SUITE_P(Values, WriteFloatTest, ::testing::ValuesIn(FloatCases),
                         [](const auto& row) { return std::string(row.param.name); });

// WriteFloat is printf's "%g" of the widened value except for the cases it
// spells out itself; random bit patterns cover every exponent and subnormals.
TEST(WriteFloatProperty, MatchesPrintfForRandomBitPatterns) {
    // A fixed seed gives the same 300000 patterns on every run, so a failure can be rebuilt from
    // the bits it prints.
    std::mt19937 random(20240611u);
    int compared = 0;
    for (int i = 0; i < 300000; ++i) {
        // Reinterprets 32 random bits as a float, so every exponent turns up, including
        // subnormals, infinities and NaNs.
        const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Drops infinities, NaNs and negative zero, which the table rows cover instead: %g writes
        // -0.0 as "-0" while FormatFloat writes "0".
        if (!std::isfinite(value) || (value == 0 && std::signbit(value))) continue;
        char expected[64];
        // Widening float to double is exact, so %g sees the float's own value.
        std::snprintf(expected, sizeof expected, "%g", static_cast<double>(value));
        // ASSERT stops at the first mismatch instead of reporting thousands; the hex bits identify
        // the value.
        ASSERT_EQ(FormatFloat(value), expected)
            << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value);
        ++compared;
    }
    // Patterns with the all-ones exponent are 1/256 of all, about 1172 of 300000, and negative
    // zero is one pattern more. A count far below 290000 means the filter or the generator
    // misbehaves.
    EXPECT_GT(compared, 290000);  // the filter above dropped only the special values
}

TEST(WriteFloatProperty, SquareRootOfNegativeIsWrittenNan) {
    testsupport::CapturingReporter reporter;
    // Catches the domain report that Sqrt of a negative makes, so it lands in the capturing
    // reporter for this test only.
    ScopedReporter scope(reporter);
    // Sqrt(-1) gives a NaN, StoreSingle passes a NaN without a fault (see the StoreNan row), and
    // FormatFloat writes the positive NaN as "nan".
    EXPECT_EQ(FormatFloat(StoreSingle(Sqrt(-1.0L))), "nan");
}

// Each test writes into a scratch folder of its own.
class NumberOutputStreamTest : public ::testing::Test {
protected:
    // Full path of a name inside this test's scratch folder; the streams are opened by this path.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void WriteFile(const std::string& name, const std::string& bytes) const { dir_.Write(name, bytes); }
    std::string ReadFile(const std::string& name) const { return dir_.Read(name); }

private:
    // Owns the scratch folder for the fixture's lifetime.
    testsupport::TempDir dir_;
};

TEST_F(NumberOutputStreamTest, OpeningEmptiesExistingFileAtOnce) {
    // The prior content is longer than anything written later, so any leftover would show.
    WriteFile("out.txt", "a long previous content\r\n");
    {
        NumberOutputStream stream(Path("out.txt"));
        EXPECT_EQ(stream.State(), StreamState::Good);
        // Already empty while the stream is open: truncation happens at construction, not at
        // close.
        EXPECT_EQ(ReadFile("out.txt"), "");
    }
    EXPECT_EQ(ReadFile("out.txt"), "");
}

TEST_F(NumberOutputStreamTest, LineEndIsCrLfAndNoFinalLineEndIsAdded) {
    NumberOutputStream stream(Path("out.txt"));
    stream.WriteText("a");
    // WriteLineEnd emits CR LF; CloseStream adds nothing after the last text.
    stream.WriteLineEnd();
    stream.WriteText("b");
    stream.CloseStream();
    EXPECT_EQ(ReadFile("out.txt"), "a\r\nb");
}

TEST_F(NumberOutputStreamTest, LineEndHandsTextToFileBeforeClose) {
    NumberOutputStream stream(Path("out.txt"));
    stream.WriteInt(12);
    stream.WriteChar(' ');
    stream.WriteFloat(0.5f);
    // Int, char and float text stays buffered until the first line end.
    EXPECT_EQ(ReadFile("out.txt"), "");
    stream.WriteLineEnd();
    EXPECT_EQ(ReadFile("out.txt"), "12 0.5\r\n");
    stream.WriteText("tail");
    // Text after the last line end stays buffered until CloseStream writes it.
    EXPECT_EQ(ReadFile("out.txt"), "12 0.5\r\n");
    stream.CloseStream();
    EXPECT_EQ(ReadFile("out.txt"), "12 0.5\r\ntail");
}

TEST_F(NumberOutputStreamTest, FaultInScopeClosesStreamsWithWhatWasWritten) {
    const auto command = [this] {
        NumberOutputStream report(Path("report.txt"));
        NumberOutputStream untouched(Path("untouched.txt"));
        report.WriteText("1");
        report.WriteLineEnd();
        report.WriteText("2");
        // Div throws EZeroDivide here, so the lines below never run. Unwinding destroys both
        // streams, which still writes out the unfinished "2".
        const Extended quotient = Div(1.0L, 0.0L);  // the fault ends the command here
        report.WriteFloat(StoreSingle(quotient));
        untouched.WriteText("never");
    };
    // Gives untouched.txt content, so emptying it on open shows even though nothing is written to
    // it.
    WriteFile("untouched.txt", "old");
    EXPECT_THROW(command(), EZeroDivide);
    // The unfinished line "2" is kept as it stands, with no line end added.
    EXPECT_EQ(ReadFile("report.txt"), "1\r\n2");
    EXPECT_EQ(ReadFile("untouched.txt"), "");
}

TEST_F(NumberOutputStreamTest, BytesPassAsTheyStandExceptLineFeed) {
    NumberOutputStream stream(Path("out.txt"));
    // Bytes above 0x7F are copied unchanged; no character conversion is applied.
    stream.WriteText("\xCF\xF0\xE8\xE2\xE5\xF2 \x95");  // "Привет •" in Windows-1251
    // A lone LF, whether inside text or from WriteChar('\n'), becomes CR LF, while a lone CR
    // passes unchanged.
    stream.WriteText("x\ny");
    stream.WriteChar('\n');
    stream.WriteChar('\r');
    stream.CloseStream();
    EXPECT_EQ(ReadFile("out.txt"), "\xCF\xF0\xE8\xE2\xE5\xF2 \x95x\r\ny\r\n\r");
}

TEST_F(NumberOutputStreamTest, IntegersInDecimal) {
    NumberOutputStream stream(Path("out.txt"));
    // Covers both ends of int32; the lowest is spelled -2147483647 - 1 because 2147483648 is not
    // an int literal.
    for (std::int32_t value : {0, 7, -42, 2147483647, -2147483647 - 1}) {
        stream.WriteInt(value);
        stream.WriteChar(' ');
    }
    stream.CloseStream();
    EXPECT_EQ(ReadFile("out.txt"), "0 7 -42 2147483647 -2147483648 ");
}

TEST_F(NumberOutputStreamTest, StreamThatCannotOpenIgnoresWrites) {
    NumberOutputStream stream(Path("missing-folder/out.txt"));
    // The folder is missing, so the stream fails at construction. The writes and the doubled
    // CloseStream below must neither throw nor change that state.
    EXPECT_EQ(stream.State(), StreamState::Failed);
    stream.WriteText("x");
    stream.WriteLineEnd();
    stream.CloseStream();
    stream.CloseStream();
    EXPECT_EQ(stream.State(), StreamState::Failed);
}

TEST_F(NumberOutputStreamTest, WritesAfterCloseAreIgnored) {
    NumberOutputStream stream(Path("out.txt"));
    stream.WriteText("done");
    stream.CloseStream();
    // Writes after CloseStream are dropped rather than reopening the file, and a second close is
    // harmless.
    stream.WriteText("more");
    stream.WriteLineEnd();
    stream.CloseStream();
    EXPECT_EQ(ReadFile("out.txt"), "done");
}

// A destination that takes a few bytes and then refuses, as a full disk does.
class FillingSink : public ByteSink {
public:
    // room is the total count of bytes the sink accepts. bytes_ refers to the caller's string,
    // which must outlive the sink.
    FillingSink(std::string& bytes, std::size_t room) : bytes_(bytes), room_(room) {}
    bool Write(const char* bytes, std::size_t count) override {
        // A write that does not fit whole is refused whole, so nothing of it is appended and no
        // partial line lands.
        if (count > room_) {
            failed_ = true;
            return false;
        }
        bytes_.append(bytes, count);
        room_ -= count;
        return true;
    }
    bool Failed() const override { return failed_; }
    // The reason is non-empty only after a refusal; the stream test expects FailureReason to pass
    // it on unchanged.
    std::string FailureReason() const override { return failed_ ? "нет места на диске" : ""; }

private:
    std::string& bytes_;
    std::size_t room_;
    bool failed_ = false;
};

TEST_F(NumberOutputStreamTest, RefusedWriteFailsStreamAndKeepsEarlierLines) {
    std::string written;
    // With room 5, "1\r\n" takes 3 bytes and leaves 2, so the 4-byte "22\r\n" is refused. Since
    // "22" alone would fit yet is absent, a line reaches the sink in one Write at its line end.
    NumberOutputStream stream(std::make_unique<FillingSink>(written, 5));
    ASSERT_EQ(stream.State(), StreamState::Good);
    stream.WriteText("1");
    stream.WriteLineEnd();
    stream.WriteText("22");
    stream.WriteLineEnd();  // "22\r\n" no longer fits
    EXPECT_EQ(stream.State(), StreamState::Failed);
    EXPECT_EQ(stream.FailureReason(), "нет места на диске");
    // Writes after the failure are ignored, and CloseStream does not hand over "3" either.
    stream.WriteText("3");
    stream.WriteLineEnd();
    stream.CloseStream();
    EXPECT_EQ(written, "1\r\n") << "the lines handed over before stay, nothing after";
}

// Whatever else lies under the name (a FIFO nobody reads, a device, a folder) is
// left as it is, without waiting for a reader, and the stream fails with the reason.
TEST_F(NumberOutputStreamTest, NameThatIsNoRegularFileIsRefusedAtOnce) {
    // A FIFO with no reader: a blocking open for writing would wait forever, so the stream has to
    // refuse it without opening it that way.
    ASSERT_EQ(::mkfifo(Path("fifo.txt").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder.txt"));
    struct Row {
        std::string name;
        const char* reason;
    };
    // Each kind of name has its own reason; /dev/null is a character device, not a regular file.
    const Row rows[] = {{Path("fifo.txt"), "не является обычным файлом"},
                        {"/dev/null", "не является обычным файлом"},
                        {Path("folder.txt"), "это каталог"},
                        {Path("no-such-folder/out.txt"), "файл не найден"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NumberOutputStream stream(row.name);
        EXPECT_EQ(stream.State(), StreamState::Failed);
        EXPECT_EQ(stream.FailureReason(), row.reason);
        stream.WriteText("x");
        stream.WriteLineEnd();
    }
    // The FIFO is still there afterwards, not replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo.txt")));
}

TEST_F(NumberOutputStreamTest, WrittenNumbersReadBack) {
    {
        // Leaving the inner block destroys out, which closes the file before it is read back.
        NumberOutputStream out(Path("round.txt"));
        out.WriteInt(-17);
        out.WriteLineEnd();
        out.WriteFloat(1234567.0f);
        out.WriteChar(' ');
        out.WriteFloat(-0.000123456789f);
        out.WriteLineEnd();
    }
    NumberInputStream in(Path("round.txt"));
    std::int32_t count = 0;
    float a = 0, b = 0;
    in.ReadInt(count);
    in.ReadFloat(a);
    in.ReadFloat(b);
    EXPECT_EQ(count, -17);
    // 1234567 was written with six digits as 1.23457e+06, so it reads back as 1234570, not as the
    // original value.
    EXPECT_EQ(a, 1234570.0f);
    // Likewise -0.000123456789 was written as -0.000123457 and reads back as that value.
    EXPECT_EQ(b, -0.000123457f);
    // Reading exactly the three items written leaves the input stream Good.
    EXPECT_EQ(in.State(), StreamState::Good);
}

}  // namespace
