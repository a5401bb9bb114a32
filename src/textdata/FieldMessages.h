#pragma once
// The messages about the numbers of a file that the suite's readers give: which
// file, which field, what stood where the number should, and what the field
// accepts. One wording for every reader, so a user learns it once.

#include <cstdint>
#include <string>
#include <string_view>

class NumberInputStream;

// «Файл "<name>"».
std::string FilePrefix(std::string_view fileName);

// A token as a message quotes it: the Windows-1251 bytes as text, every byte that
// prints as nothing or as a blank (control bytes, 0x7F, 0x98, the no-break space,
// the soft hyphen) as \xNN, and "..." after a token cut at the quoting limit.
std::string QuotedToken(std::string_view token, bool cut);

// Throws Exception «Файл "<name>" не открывается для чтения: <reason>», the reason
// being the stream's (a file that does not exist, that may not be read, that is no
// regular file).
[[noreturn]] void ThrowNotOpened(std::string_view fileName, const NumberInputStream& stream);

// Throws Exception «Файл "<name>": <field> не прочитано: <what was found>, а
// ожидалось <expected>», after the read of `stream` that failed: what was found is
// "файл кончился" or «записано "<token>"», and a token with a comma gets the hint
// that the fraction is set off by a full stop.
[[noreturn]] void ThrowNotRead(std::string_view fileName, NumberInputStream& stream, std::string_view field,
                               std::string_view expected);

// ReadFloat of one field. A fault of the read (a number beyond the single range,
// EOverflow) gets the file and the field in front of its message and still ends
// the command as that fault.
bool ReadFloatOfField(NumberInputStream& stream, float& target, std::string_view fileName,
                      std::string_view field);
