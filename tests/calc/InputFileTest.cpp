// The input files of the calculators: values with and without comments, where a
// message points, and the template read back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calc/InputFile.h"
#include "core/Errors.h"
#include "textdata/Cp1251.h"
#include "textdata/Workspace.h"

namespace {

using ::testing::ThrowsMessage;

// A file of three fields, as a calculator describes its own.
constexpr std::array<FieldLayout, 3> Fields{{
    {"Taps", "число отводов", FieldKind::Integer, "целое число 0 или нечетное от 3 до 63",
     "0 или нечетное от 3 до 63", [](double v) { return v == 0 || (v >= 3 && v <= 63 && int(v) % 2 == 1); },
     "5"},
    {"Length", "длина, км", FieldKind::Real, "число не меньше 0", "не меньше 0",
     [](double v) { return v >= 0; }, "2.2"},
    {"Phase", "ошибка фазы, доля T", FieldKind::Real, "число больше -0.5 и меньше 0.5",
     "больше -0.5 и меньше 0.5", [](double v) { return v > -0.5 && v < 0.5; }, "0.1"},
}};
// Ties the file name to Fields; the name is what `Read` stores the bytes under and what every
// message quotes, as in `FILE_`.
constexpr InputFileLayout Layout{"input_app_99.txt", Fields};

// Puts the bytes as the only file of a fresh in-memory workspace, under the layout's name, and
// returns what `ReadInputFile` reads from it, so no call sees another call's files.
std::vector<double> Read(const std::string& bytes) {
    MemoryWorkspace workspace;
    workspace.Files[std::string(Layout.FileName)] = bytes;
    return ReadInputFile(workspace, Layout);
}

// The real fields are expected at float precision: `EXPECT_EQ` compares exactly, so the reader's
// results must equal 2.2f and 0.1f widened to double.
const std::vector<double> Expected = {5, static_cast<double>(2.2f), static_cast<double>(0.1f)};

TEST(InputFileTest, CommentsBlankLinesAndLineEndsReadAlike) {
    struct Row {
        const char* name;
        const char* text;
    };
    // CR LF, LF and lone CR line ends, blank lines, header and note lines, and comments in
    // Windows-1251 bytes must all give the same three values. A ';' ends a number ("2.2;5" reads
    // as 2.2), and nothing after the third value is read.
    const Row rows[] = {
        {"PlainCrLf", "5\r\n2.2\r\n0.1\r\n"},
        {"PlainOneLine", "5 2.2 0.1"},
        {"CommentsAfterValues", "5 ; Taps\r\n2.2 ; Length: km\r\n0.1 ; Phase\r\n"},
        {"CommentRightAfterTheValue", "5;Taps\r\n2.2;\r\n0.1;x"},
        {"LfOnly", "5 ; a\n2.2 ; b\n0.1 ; c\n"},
        {"LoneCrLineEnds", "5 ; a\r2.2 ; b\r0.1"},
        {"HeaderAndBlankLines",
         "; a header\r\n;\r\n\r\n5\r\n\r\n  ; a note between values\r\n2.2\r\n0.1\r\n"},
        {"CommentsInWindows1251", "; \xCE\xF2\xE2\xEE\xE4\xFB\r\n5 ; \xF7\xE8\xF1\xEB\xEE\r\n2.2\r\n0.1"},
        {"SemicolonInsideANumberEndsIt", "5\r\n2.2;5\r\n0.1"},
        {"AnythingAfterTheLastValue", "5\r\n2.2\r\n0.1 and then ; anything\r\n1 2 3"},
    };
    for (const Row& row : rows) {
        // All rows share one test, so the trace names the row in a failure.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Read(row.text), Expected);
    }
}

// Expected messages are built by joining string literals; a field appears as "поле Name (meaning)"
// from Fields.
#define FILE_ "Файл \"input_app_99.txt\""
#define TAPS "поле Taps (число отводов)"
#define LENGTH "поле Length (длина, км)"
#define PHASE "поле Phase (ошибка фазы, доля T)"

TEST(InputFileTest, MessagesNameTheLineAndTheField) {
    struct Row {
        const char* name;
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {"OutOfRangeOnItsLine", "; header\r\n5 ; Taps\r\n-1 ; Length\r\n0.1\r\n",
         FILE_ ", строка 3: " LENGTH " = -1, допустимо не меньше 0"},
        {"EvenTaps", "4\r\n2.2\r\n0.1\r\n",
         FILE_ ", строка 1: " TAPS " = 4, допустимо 0 или нечетное от 3 до 63"},
        {"NotANumberAfterBlankLines", "5\r\n\r\n\r\nabc ; Length\r\n0.1",
         FILE_ ", строка 4: " LENGTH " не прочитано: записано \"abc\", а ожидалось число не меньше 0"},
        {"DecimalComma", "5\n2,2\n0.1\n",
         FILE_
         ", строка 2: " LENGTH
         " не прочитано: записано \"2,2\", а ожидалось число не меньше 0 (дробная часть отделяется точкой)"},
        {"LfLineCount", "5\n2.2\n\n\n0.7\n",
         FILE_ ", строка 5: " PHASE " = 0.7, допустимо больше -0.5 и меньше 0.5"},
        {"FileEndsBehindComments", "5\r\n2.2\r\n; only comments\r\n; here\r\n",
         FILE_ ": " PHASE " не прочитано: файл кончился, а ожидалось число больше -0.5 и меньше 0.5"},
        // A template's line with its value deleted: the comment names the field.
        {"ValueMissingBehindItsComment", "5 ; Taps: ...\r\n   ; Length: длина, км\r\n0.1 ; Phase\r\n",
         FILE_ ", строка 2: " LENGTH
               " не прочитано: в строке только комментарий, а ожидалось число не меньше 0"},
        {"ValueMissingAtTheEnd", "5\r\n2.2\r\n; Phase: ...\r\n",
         FILE_ ", строка 3: " PHASE
               " не прочитано: в строке только комментарий, а ожидалось число больше -0.5 и меньше 0.5"},
        // The comment of a later field where this one's value is due: this one is missing.
        {"CommentOfALaterField", "5\r\n; Phase\r\n0.1\r\n",
         FILE_ ", строка 2: " LENGTH
               " не прочитано: в строке только комментарий, а ожидалось число не меньше 0"},
        {"IntegerWithAFraction", "5.0\r\n2.2\r\n0.1",
         FILE_ ", строка 1: " TAPS
               " не прочитано: записано \"5.0\", а ожидалось целое число 0 или нечетное от 3 до 63"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Checks both that an `Exception` is thrown and that its whole message equals the row's
        // text.
        EXPECT_THAT([&row] { Read(row.text); }, ThrowsMessage<Exception>(row.message));
    }
}

TEST(InputFileTest, CommentOfAnEarlierFieldIsJustAComment) {
    // A comment line after a value is skipped, even when it names a field already read.
    EXPECT_EQ(Read("5\r\n; Taps: five, as above\r\n2.2\r\n0.1"), Expected);
}

TEST(InputFileTest, FileThatIsNotThereIsNamed) {
    // Nothing is stored, so the layout's file is absent and reading fails before any field.
    MemoryWorkspace workspace;
    EXPECT_THAT([&workspace] { ReadInputFile(workspace, Layout); },
                ThrowsMessage<Exception>(FILE_ " не открывается для чтения: файл не найден"));
}

#undef FILE_
#undef TAPS
#undef LENGTH
#undef PHASE

// The template is a form: each field on its line with its example value, name,
// meaning and range; Windows-1251 with CR LF; read back, the example values.
TEST(InputFileTest, TemplateReadsBackAsItsExampleValues) {
    // The second argument is the title, written after "; " on the template's first line.
    const std::string text = InputFileTemplate(Layout, "input_app_99.txt: проба");
    // The expected text is written in UTF-8 and converted, since the template is in Windows-1251.
    // Each value is padded to eight characters before its ';'.
    EXPECT_EQ(text, Utf8ToCp1251("; input_app_99.txt: проба\r\n"
                                 "; значение ; поле: что это, единица; что допустимо\r\n"
                                 "5       ; Taps: число отводов; целое число 0 или нечетное от 3 до 63\r\n"
                                 "2.2     ; Length: длина, км; число не меньше 0\r\n"
                                 "0.1     ; Phase: ошибка фазы, доля T; число больше -0.5 и меньше 0.5\r\n"));
    // Read back, the template gives the example values at the same float precision as `Expected`.
    EXPECT_EQ(Read(text), Expected);
    // With a value deleted, the form tells which.
    std::string missing = text;
    // Four spaces in place of "2.2 " keep the line's layout but leave only its comment, so Length
    // is missing; only the exception's type is checked here.
    missing.replace(missing.find("2.2 "), 4, "    ");
    EXPECT_THROW(Read(missing), Exception);
}

}  // namespace
