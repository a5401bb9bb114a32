#include "textdata/Cp1251.h"

#include <array>
#include <cstdint>

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Bytes 0x80 to 0xBF; 0x00 to 0x7F are ASCII and 0xC0 to 0xFF are U+0410 to U+044F.
// The one unassigned byte, 0x98, stands for the control character U+0098, as in
// Windows' own conversion, so that a file opened and saved again keeps that byte.
constexpr std::array<char32_t, 64> UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  //
};

char32_t DecodeByte(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
    return UpperHalf[byte - 0x80];
}

// The byte for a character, or 0 when the code page lacks it (NUL itself is
// handled by the caller).
unsigned char EncodeChar(char32_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    if (c >= 0x0410 && c <= 0x044F) return static_cast<unsigned char>(0xC0 + (c - 0x0410));
    for (std::size_t i = 0; i < UpperHalf.size(); ++i) {
        if (UpperHalf[i] == c) return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

// Decodes one UTF-8 sequence at text[pos]. Returns the number of bytes taken; a
// malformed sequence (stray continuation byte, overlong form, surrogate, cut
// short) takes one byte and yields U+FFFD, so decoding resumes at the next byte.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& c) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        c = Replacement;
        return 1;
    }
    if (text.size() - pos < length) {
        c = Replacement;
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            c = Replacement;
            return 1;
        }
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        c = Replacement;
        return 1;
    }
    c = value;
    return length;
}

}  // namespace

char32_t Cp1251Character(unsigned char byte) { return DecodeByte(byte); }

int Cp1251Byte(char32_t character) {
    if (character == 0) return 0;
    const unsigned char byte = EncodeChar(character);
    return byte != 0 ? byte : -1;
}

// Sized exactly first, then filled through a pointer: a text chart is a few hundred
// kilobytes, mostly ASCII, and the tool converts one for every run.
std::string Cp1251ToUtf8(std::string_view bytes) {
    std::size_t length = bytes.size();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b >= 0x80) length += DecodeByte(b) < 0x800 ? 1 : 2;
    }
    std::string out(length, '\0');
    char* at = out.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80) {
            *at++ = byte;
            continue;
        }
        const char32_t c = DecodeByte(b);
        if (c < 0x800) {
            *at++ = static_cast<char>(0xC0 | (c >> 6));
        } else {  // every character of the code page lies in the Basic Multilingual Plane
            *at++ = static_cast<char>(0xE0 | (c >> 12));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *at++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        pos += DecodeUtf8(text, pos, c);
        if (c == 0) {
            out += '\0';
            continue;
        }
        const unsigned char byte = EncodeChar(c);
        out += byte != 0 ? static_cast<char>(byte) : '?';
    }
    return out;
}
