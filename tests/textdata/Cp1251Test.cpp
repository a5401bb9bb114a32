/*
 * Checks the conversions between UTF-8 and the Windows-1251 code page in both directions: the
 * Cyrillic alphabet, every single byte, upper-half punctuation, and the question marks written for
 * characters the page lacks and for malformed UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "textdata/Cp1251.h"

namespace {

// Thirty-three letters each, Ё and ё included, so each alphabet must convert to exactly 33 single
// bytes.
const std::string UpperAlphabet = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
const std::string LowerAlphabet = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";

TEST(Cp1251, CyrillicAlphabetRoundTrips) {
    const std::string upperBytes = Utf8ToCp1251(UpperAlphabet);
    const std::string lowerBytes = Utf8ToCp1251(LowerAlphabet);
    ASSERT_EQ(upperBytes.size(), 33u);
    ASSERT_EQ(lowerBytes.size(), 33u);
    EXPECT_EQ(upperBytes.substr(0, 6), "\xC0\xC1\xC2\xC3\xC4\xC5");
    EXPECT_EQ(upperBytes[6], '\xA8');  // Ё sits outside the block
    EXPECT_EQ(upperBytes.back(), '\xDF');
    EXPECT_EQ(lowerBytes[6], '\xB8');  // ё
    EXPECT_EQ(lowerBytes.back(), '\xFF');
    EXPECT_EQ(Cp1251ToUtf8(upperBytes), UpperAlphabet);
    EXPECT_EQ(Cp1251ToUtf8(lowerBytes), LowerAlphabet);
}

// A file opened in the editor and saved again must keep every byte, the
// unassigned 0x98 included.
TEST(Cp1251, EveryByteRoundTrips) {
    // Each byte goes to UTF-8 and back; a byte the page leaves unassigned must survive too, which
    // the check after the loop shows by mapping 0x98 to U+0098.
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << "byte " << byte;
    }
    EXPECT_EQ(Cp1251ToUtf8("\x98"), "\u0098");
}

TEST(Cp1251, PunctuationOfTheUpperHalf) {
    EXPECT_EQ(Utf8ToCp1251("•"), "\x95");
    EXPECT_EQ(Utf8ToCp1251("№ « » — – … €"), "\xB9 \xAB \xBB \x97 \x96 \x85 \x88");
    EXPECT_EQ(Cp1251ToUtf8("\x95\xB9\xA0"), "•№\u00A0");
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // Each character gives one question mark, whether its UTF-8 form takes two, three or four
    // bytes.
    EXPECT_EQ(Utf8ToCp1251("é ü 中 😀"), "? ? ? ?");
    EXPECT_EQ(Utf8ToCp1251("\uFFFD"), "?");
}

TEST(Cp1251, MalformedUtf8BecomesQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1251("a\x80"
                           "b"),
              "a?b");                                // stray continuation byte
    // Malformed sequences give one question mark per byte, not per sequence.
    EXPECT_EQ(Utf8ToCp1251("\xC0\xAF"), "??");       // overlong form
    EXPECT_EQ(Utf8ToCp1251("\xED\xA0\x80"), "???");  // surrogate
    EXPECT_EQ(Utf8ToCp1251("x\xD0"), "x?");          // cut short
    // A zero byte passes through unchanged and does not end the text.
    EXPECT_EQ(Utf8ToCp1251(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp1251, ProgramTextsEncode) {
    EXPECT_EQ(Utf8ToCp1251("Моделирование Quellin "),
              "\xCC\xEE\xE4\xE5\xEB\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 Quellin ");
    EXPECT_EQ(Utf8ToCp1251("Расчет\r\n"), "\xD0\xE0\xF1\xF7\xE5\xF2\r\n");
}

}  // namespace
