/*
 * Builds the Russian messages that the readers throw, each opened by FilePrefix. ThrowNotOpened
 * and ThrowNotRead compose their message and throw Exception. ThrowNotRead quotes the stream's
 * last token through QuotedToken. ReadFloatOfField puts the file and field in front of a fault
 * thrown by ReadFloat and rethrows it.
 */
#include "textdata/FieldMessages.h"

#include <cstdio>

#include "core/Errors.h"
#include "textdata/Cp1251.h"
#include "textdata/NumberStream.h"

std::string FilePrefix(std::string_view fileName) { return "Файл \"" + std::string(fileName) + "\""; }

// The bytes that print as nothing or as a blank are the likely reason a number
// that looks right was refused, so they are spelled out.
std::string QuotedToken(std::string_view token, bool cut) {
    std::string shown;
    for (const char c : token) {
        const auto byte = static_cast<unsigned char>(c);
        // The test runs on raw Windows-1251 bytes before conversion, so 0xA0 and 0xAD are that
        // code page's no-break space and soft hyphen; a tab, 0x09, becomes the four characters
        // \x09.
        if (byte < 0x20 || byte == 0x7F || byte == 0x98 || byte == 0xA0 || byte == 0xAD) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    std::string quoted = "\"";
    quoted += Cp1251ToUtf8(shown);
    if (cut) quoted += "...";
    quoted += '"';
    return quoted;
}

void ThrowNotOpened(std::string_view fileName, const NumberInputStream& stream) {
    std::string message = FilePrefix(fileName) + " не открывается для чтения";
    const std::string reason = stream.OpenFailureReason();
    if (!reason.empty()) message += ": " + reason;
    throw Exception(message);
}

void ThrowNotRead(std::string_view fileName, NumberInputStream& stream, std::string_view field,
                  std::string_view expected) {
    const std::string token = stream.LastToken();
    std::string found = "файл кончился";
    // An empty token means the read met no token after the white space, so the file ended.
    if (!token.empty()) {
        // A token exactly LastTokenLimit bytes long is shown as cut, since LastToken stops
        // gathering at that length.
        found = "записано " + QuotedToken(token, token.size() == NumberInputStream::LastTokenLimit);
    }
    std::string message = FilePrefix(fileName) + ": " + std::string(field) + " не прочитано: " + found +
                          ", а ожидалось " + std::string(expected);
    // The decimal comma is the one mistake a Russian user makes most.
    if (token.find(',') != std::string::npos) message += " (дробная часть отделяется точкой)";
    throw Exception(message);
}

bool ReadFloatOfField(NumberInputStream& stream, float& target, std::string_view fileName,
                      std::string_view field) {
    try {
        return stream.ReadFloat(target);
    } catch (Exception& fault) {
        fault.AddContext(FilePrefix(fileName) + ": " + std::string(field) + ": ");
        // Rethrows the same object, caught by reference, so the added context and its own type
        // reach the caller.
        throw;
    }
}
