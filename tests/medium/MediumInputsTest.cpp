// Reading "input_app_11.txt": what a good file gives, and for each way a file can
// be bad, the message and the old output files left as they were.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "MediumTestSupport.h"
#include "core/Errors.h"
#include "medium/MediumInputs.h"
#include "medium/MediumRun.h"

namespace {

using mediumtest::ScratchFolderTest;
using mediumtest::WriteBytes;
using ::testing::ThrowsMessage;

using MediumInputsTest = ScratchFolderTest;

// Each of the four texts must read to the same six values: any mix of spaces, tabs, line ends,
// vertical tabs and form feeds separates fields, a leading plus sign, an exponent, a missing
// leading digit or a trailing point are all accepted, and the third text shows that whatever
// follows the sixth value is ignored.
TEST_F(MediumInputsTest, SixValuesReadAlikeWhateverTheWhiteSpace) {
    for (const char* text : {"100 200 2.048 2.2 8.9 1", "100\r\n200\r\n2.048\r\n2.2\r\n8.9\r\n1\r\n",
                             "\t100\v200\f 2.048\n\n2.2  8.9\r1 and anything after the sixth",
                             "+100 200 2048e-3 .22e1 8.90 1."}) {
        SCOPED_TRACE(text);
        WriteBytes(Path("input_app_11.txt"), text);
        // The reader takes the folder and finds "input_app_11.txt" in it, the same name the text
        // was just written under.
        const MediumParameters p = ReadMediumParameters(Dir());
        EXPECT_EQ(p.ResponseCount, 100);
        EXPECT_EQ(p.ImpulseCount, 200);
        // Stored in single precision like every number the suite reads, then widened.
        EXPECT_EQ(p.SymbolRate, static_cast<double>(2.048f));
        EXPECT_EQ(p.CableLength, static_cast<double>(2.2f));
        EXPECT_EQ(p.Attenuation, static_cast<double>(8.9f));
        // Compared exactly to 1.0 because 1 survives the trip through single precision unchanged,
        // unlike 2.048, 2.2 and 8.9 above.
        EXPECT_EQ(p.ReferenceFrequency, 1.0);
    }
}

// Both counts at their lowest and highest allowed values, the length and attenuation at their
// floor of 0, a very small positive rate, and 3e38, just under the single-precision maximum
// 3.40282e+38 that the range messages below quote.
TEST_F(MediumInputsTest, RangeEndsAreAccepted) {
    WriteBytes(Path("input_app_11.txt"), "1 10000 1e-30 0 0 3e38");
    const MediumParameters p = ReadMediumParameters(Dir());
    EXPECT_EQ(p.ResponseCount, 1);
    EXPECT_EQ(p.ImpulseCount, 10000);
    EXPECT_EQ(p.CableLength, 0.0);
    EXPECT_EQ(p.Attenuation, 0.0);
    // Overwrites the file in the same folder to check the top of the ResponseCount range, 199, on
    // its own.
    WriteBytes(Path("input_app_11.txt"), "199 1 2 1 1 1");
    EXPECT_EQ(ReadMediumParameters(Dir()).ResponseCount, 199);
}

// A bad parameter file and the message it must give, with the file's name, the
// field, what was found there and what the field accepts.
struct BadInput {
    const char* name;
    const char* text;  // nullptr: no file at all
    const char* message;
};

#define FILE_PREFIX "Файл \"input_app_11.txt\": "
#define LINE_1 "Файл \"input_app_11.txt\", строка 1: "
#define Q "поле ResponseCount (число значений амплитудно-частотной характеристики)"
#define N "поле ImpulseCount (число отсчетов импульсной характеристики)"
#define R "поле SymbolRate (скорость передачи символов, Мбод)"
#define L "поле CableLength (длина участка кабеля, км)"
#define A0 "поле Attenuation (километрическое затухание на опорной частоте, дБ/км)"
#define F0 "поле ReferenceFrequency (опорная частота, МГц)"

// Notable rows: "-0" is reported as "= 0"; a decimal comma gets a hint about the point; 1e400 gets
// the same single-precision bound as 1e39; control and non-breaking-space bytes appear as \x
// escapes; a token longer than 40 characters is cut to its first 40 plus "...".
const BadInput BadInputs[] = {
    {"MissingFile", nullptr, "Файл \"input_app_11.txt\" не открывается для чтения: файл не найден"},
    {"EmptyFile", "", FILE_PREFIX Q " не прочитано: файл кончился, а ожидалось целое число от 1 до 199"},
    {"EndsBeforeTheLastField", "100 200 2.048 2.2 8.9\r\n",
     FILE_PREFIX F0 " не прочитано: файл кончился, а ожидалось число больше 0"},
    {"LetterForALength", "100 200 2.048 abc 8.9 1",
     LINE_1 L " не прочитано: записано \"abc\", а ожидалось число не меньше 0"},
    {"ResponseCountZero", "0 200 2.048 2.2 8.9 1", LINE_1 Q " = 0, допустимо от 1 до 199"},
    {"ResponseCountBeyondTheNoiseTable", "500 200 2.048 2.2 8.9 1", LINE_1 Q " = 500, допустимо от 1 до 199"},
    {"ResponseCountBeyond32Bits", "99999999999 200 2.048 2.2 8.9 1",
     LINE_1 Q " не прочитано: записано \"99999999999\", а ожидалось целое число от 1 до 199"},
    {"FractionForACount", "100.5 200 2.048 2.2 8.9 1",
     LINE_1 Q " не прочитано: записано \"100.5\", а ожидалось целое число от 1 до 199"},
    {"ImpulseCountZero", "100 0 2.048 2.2 8.9 1", LINE_1 N " = 0, допустимо от 1 до 10000"},
    {"ImpulseCountTooLarge", "100 10001 2.048 2.2 8.9 1", LINE_1 N " = 10001, допустимо от 1 до 10000"},
    {"SymbolRateZero", "100 200 0 2.2 8.9 1", LINE_1 R " = 0, допустимо больше 0"},
    {"NegativeLength", "100 200 2.048 -1 8.9 1", LINE_1 L " = -1, допустимо не меньше 0"},
    {"NegativeAttenuation", "100 200 2.048 2.2 -0.5 1", LINE_1 A0 " = -0.5, допустимо не меньше 0"},
    {"NegativeZeroReferenceFrequency", "100 200 2.048 2.2 8.9 -0", LINE_1 F0 " = 0, допустимо больше 0"},
    {"DecimalComma", "100 200 2.048 2,2 8.9 1",
     LINE_1 L " не прочитано: записано \"2,2\", а ожидалось число не меньше 0 (дробная часть отделяется "
              "точкой)"},
    {"DecimalCommaInTheLastField", "100 200 2.048 2.2 8.9 1,5",
     LINE_1 F0 " не прочитано: записано \"1,5\", а ожидалось число больше 0 (дробная часть отделяется "
               "точкой)"},
    {"BeyondTheSingleRange", "100 200 1e39 2.2 8.9 1",
     LINE_1 R " не прочитано: записано \"1e39\", а ожидалось число больше 0 и не больше 3.40282e+38"},
    {"BeyondTheDoubleRange", "100 200 2.048 2.2 1e400 1",
     LINE_1 A0 " не прочитано: записано \"1e400\", а ожидалось число не меньше 0 и не больше 3.40282e+38"},
    {"NegativeBeyondTheSingleRange", "100 200 2.048 -1e39 8.9 1",
     LINE_1 L " не прочитано: записано \"-1e39\", а ожидалось число не меньше 0 и не больше 3.40282e+38"},
    {"ControlByteAfterANumber", "100 200 2.048 2.2\x01 8.9 1",
     LINE_1 L " не прочитано: записано \"2.2\\x01\", а ожидалось число не меньше 0"},
    {"NoBreakSpaceInsideANumber",
     "100 200 2\xA0"
     "048 2.2 8.9 1",
     LINE_1 R " не прочитано: записано \"2\\xA0"
              "048\", а ожидалось число больше 0"},
    {"RussianWordInWindows1251", "100 200 2.048 \xE4\xEB\xE8\xED\xE0 8.9 1",
     LINE_1 L " не прочитано: записано \"длина\", а ожидалось число не меньше 0"},
    {"LongTokenIsCut", "100 200 2.048 2.2 8.9 x123456789012345678901234567890123456789012345",
     LINE_1 F0 " не прочитано: записано \"x123456789012345678901234567890123456789...\", а ожидалось число "
               "больше 0"},
};

#undef FILE_PREFIX
#undef LINE_1
#undef Q
#undef N
#undef R
#undef L
#undef A0
#undef F0

// Each row runs in its own scratch folder, so a file written by one case never reaches the next.
class BadInputTest : public ScratchFolderTest, public ::testing::WithParamInterface<BadInput> {};

// The run stops at the message, before any of the three old files is touched.
TEST_P(BadInputTest, RunStopsWithTheMessageAndLeavesTheOldFiles) {
    // The old outputs are written whether or not the input file exists, so every case, MissingFile
    // included, can check they survive.
    if (GetParam().text) WriteBytes(Path("input_app_11.txt"), GetParam().text);
    WriteOldOutputs(Dir());
    // The whole run is driven from the folder, and the caught exception's message must equal the
    // row's message in full, not merely contain it.
    EXPECT_THAT([this] { RunMedium(Dir()); }, ThrowsMessage<Exception>(GetParam().message));
    ExpectOldOutputs(Dir());
}

// The row name becomes the test name, so the names in the table must stay unique and usable as
// gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Files, BadInputTest, ::testing::ValuesIn(BadInputs),
                         [](const auto& row) { return std::string(row.param.name); });

// A directory under the input file's name fails at the opening step, with its own reason in place
// of "файл не найден".
TEST_F(MediumInputsTest, FolderInPlaceOfTheFileIsNotOpened) {
    mediumtest::fs::create_directory(Path("input_app_11.txt"));
    EXPECT_THAT([this] { ReadMediumParameters(Dir()); },
                ThrowsMessage<Exception>("Файл \"input_app_11.txt\" не открывается для чтения: это каталог"));
}

// Four fields are bad here, SymbolRate -2, CableLength "abc", Attenuation -1 and
// ReferenceFrequency 0, while both counts are valid; only SymbolRate, the first bad one in file
// order, may appear in the message.
TEST_F(MediumInputsTest, FirstBadFieldIsTheOneNamedWhateverFollows) {
    WriteBytes(Path("input_app_11.txt"), "100 200 -2 abc -1 0");
    EXPECT_THAT([this] { ReadMediumParameters(Dir()); },
                ThrowsMessage<Exception>(::testing::HasSubstr("поле SymbolRate")));
}

}  // namespace
