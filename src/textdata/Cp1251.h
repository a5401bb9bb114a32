#pragma once
// Windows-1251, the code page of every text the suite writes and reads.

#include <string>
#include <string_view>

// Bytes of Windows-1251 text to UTF-8. Every byte maps to a character (the one
// unassigned byte, 0x98, to the control character U+0098), so any bytes survive
// the way there and back.
std::string Cp1251ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1251 bytes; a character the code page lacks becomes '?'.
std::string Utf8ToCp1251(std::string_view text);

// The character of one byte (0x00 to 0xFF); every byte has one.
char32_t Cp1251Character(unsigned char byte);

// The byte of a character, or -1 when the code page lacks it.
int Cp1251Byte(char32_t character);
