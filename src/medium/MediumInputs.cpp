#include "medium/MediumInputs.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "core/Errors.h"
#include "medium/DoubleFormat.h"
#include "textdata/Cp1251.h"
#include "textdata/NumberStream.h"

// The one place where the medium meets the suite's number reader.

namespace {

// What each field is, in the words of the messages, what a read of it accepts
// and, for the range check, what is allowed.
struct FieldInfo {
    const char* Name;
    const char* Description;
    const char* Expected;
    const char* Allowed;
};

constexpr FieldInfo responseCountField{"ResponseCount", "число значений амплитудно-частотной характеристики",
                                       "целое число от 1 до 199", "от 1 до 199"};
constexpr FieldInfo impulseCountField{"ImpulseCount", "число отсчетов импульсной характеристики",
                                      "целое число от 1 до 10000", "от 1 до 10000"};
constexpr FieldInfo symbolRateField{"SymbolRate", "скорость передачи символов, Мбод", "число больше 0",
                                    "больше 0"};
constexpr FieldInfo cableLengthField{"CableLength", "длина участка кабеля, км", "число не меньше 0",
                                     "не меньше 0"};
constexpr FieldInfo attenuationField{"Attenuation", "километрическое затухание на опорной частоте, дБ/км",
                                     "число не меньше 0", "не меньше 0"};
constexpr FieldInfo referenceFrequencyField{"ReferenceFrequency", "опорная частота, МГц", "число больше 0",
                                            "больше 0"};

std::string FilePrefix() { return "Файл \"" + std::string(MediumParameterFile) + "\""; }

std::string FieldText(const FieldInfo& field) {
    return std::string("поле ") + field.Name + " (" + field.Description + ")";
}

// The token as the user would see it, with the bytes that print as nothing, or
// as blank, spelled out: a stray control byte or a no-break space is the likely
// reason a number that looks right was refused.
std::string VisibleToken(std::string_view token) {
    std::string shown;
    for (const char c : token) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == 0x98 || byte == 0xA0 || byte == 0xAD) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return Cp1251ToUtf8(shown);
}

// Names what the failed read found: the end of the file, or the token written
// where the number should stand.
[[noreturn]] void ThrowNotRead(NumberInputStream& stream, const FieldInfo& field,
                               const std::string& expected) {
    const std::string token = stream.LastToken();
    std::string found = "файл кончился";
    if (!token.empty()) {
        found = "записано \"" + VisibleToken(token);
        if (token.size() == NumberInputStream::LastTokenLimit) found += "...";
        found += "\"";
    }
    std::string message =
        FilePrefix() + ": " + FieldText(field) + " не прочитано: " + found + ", а ожидалось " + expected;
    // The decimal comma is the one mistake a Russian user makes most.
    if (token.find(',') != std::string_view::npos) message += " (дробная часть отделяется точкой)";
    throw Exception(message);
}

[[noreturn]] void ThrowRange(const FieldInfo& field, const std::string& value) {
    throw Exception(FilePrefix() + ": " + FieldText(field) + " = " + value + ", допустимо " + field.Allowed);
}

// A number is taken only when its token ends with it: "2,2" or "100.5" would
// otherwise be read as 2 or 100 and the rest blamed on the next field, or never
// looked at when it is the last one.
bool ReadWhole(NumberInputStream& stream, bool stored) {
    return stored && stream.State() != StreamState::Failed && !stream.StoppedInsideToken();
}

std::int32_t ReadCount(NumberInputStream& stream, const FieldInfo& field, std::int32_t highest) {
    std::int32_t value = 0;
    const bool stored = stream.ReadInt(value);
    if (!ReadWhole(stream, stored)) ThrowNotRead(stream, field, field.Expected);
    if (value < 1 || value > highest) ThrowRange(field, std::to_string(value));
    return value;
}

enum class Lowest { AboveZero, ZeroOrAbove };

double ReadReal(NumberInputStream& stream, const FieldInfo& field, Lowest lowest) {
    // The single range is the suite's: a value beyond it is no number to any reader.
    const std::string beyondSingle =
        std::string(field.Expected) + " и не больше " + FormatDouble(std::numeric_limits<float>::max());
    float value = 0;
    bool stored = false;
    try {
        stored = stream.ReadFloat(value);
    } catch (const EOverflow&) {
        ThrowNotRead(stream, field, beyondSingle);
    }
    if (!ReadWhole(stream, stored)) ThrowNotRead(stream, field, field.Expected);
    if (std::isinf(value)) ThrowNotRead(stream, field, beyondSingle);
    const bool allowed = lowest == Lowest::AboveZero ? value > 0 : value >= 0;
    if (!allowed) ThrowRange(field, FormatFloat(value));
    return static_cast<double>(value);
}

}  // namespace

MediumParameters ReadMediumParameters(const std::filesystem::path& folder) {
    NumberInputStream stream(folder / MediumParameterFile);
    if (stream.State() == StreamState::Failed) {
        throw Exception(FilePrefix() + " не найден или не открывается для чтения");
    }
    MediumParameters p;
    p.ResponseCount = ReadCount(stream, responseCountField, MediumMaxResponseCount);
    p.ImpulseCount = ReadCount(stream, impulseCountField, MediumMaxImpulseCount);
    p.SymbolRate = ReadReal(stream, symbolRateField, Lowest::AboveZero);
    p.CableLength = ReadReal(stream, cableLengthField, Lowest::ZeroOrAbove);
    p.Attenuation = ReadReal(stream, attenuationField, Lowest::ZeroOrAbove);
    p.ReferenceFrequency = ReadReal(stream, referenceFrequencyField, Lowest::AboveZero);
    stream.CloseStream();
    return p;
}
