#include "noise/NoiseInputs.h"

#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "textdata/Cp1251.h"
#include "textdata/NumberStream.h"
#include "textdata/SiblingFiles.h"

namespace {

// What each field is, in the words of the report, and what a read of it
// accepts, for the messages.
struct FieldInfo {
    const char* Name;
    const char* Description;
    const char* Expected;
};

constexpr const char* anyInteger = "целое число от -2147483648 до 2147483647";
constexpr const char* tableCount = "целое число от 0 до 199";
constexpr const char* chartStep = "целое число не меньше 1";
constexpr const char* anyNumber = "число";

constexpr FieldInfo responseCountField{"ResponseCount",
                                       "размерность массива амплитудно-частотной характеристики", tableCount};
constexpr FieldInfo canvasScaleXField{"CanvasScaleX", "масштаб графика по оси х", anyInteger};
constexpr FieldInfo sweepCountField{"SweepCount", "число циклов для характеристики канала Найквиста",
                                    tableCount};
constexpr FieldInfo chartRowStepField{"ChartRowStep", "масштаб развертки по оси Y", chartStep};
constexpr FieldInfo chartColumnStepField{"ChartColumnStep", "масштаб развертки по оси X", chartStep};
constexpr FieldInfo resultScaleField{"ResultScale", "масштабный коэффициент", anyNumber};
constexpr FieldInfo boltzmannField{"BoltzmannConstant", "постоянная Больцмана", anyNumber};
constexpr FieldInfo noiseFactorField{"NoiseFactorDb", "шум фактор в децибелах", anyNumber};
constexpr FieldInfo resistanceField{"InputResistance", "входное сопротивление", anyNumber};
constexpr FieldInfo temperatureField{"Temperature", "температура", anyNumber};
constexpr FieldInfo bandScaleField{"BandScale", "масштабный коэффициент полосы частот", anyNumber};
constexpr FieldInfo levelScaleField{"ChartLevelScale", "масштаб по оси Y", anyNumber};

std::string FilePrefix(std::string_view fileName) { return "Файл \"" + std::string(fileName) + "\""; }

std::string FieldText(const FieldInfo& field) {
    return std::string("поле ") + field.Name + " (" + field.Description + ")";
}

[[noreturn]] void ThrowNotOpened(std::string_view fileName) {
    throw Exception(FilePrefix(fileName) + " не найден или не открывается для чтения");
}

// Names what the failed read found: the end of the file, or the token written
// where the number should stand (an integer out of range included).
[[noreturn]] void ThrowNotRead(std::string_view fileName, const NumberInputStream& stream,
                               const std::string& field, const char* expected) {
    const std::string_view token = stream.LastToken();
    std::string found = "файл кончился";
    if (!token.empty()) {
        found = "записано \"" + Cp1251ToUtf8(token) + "\"";
        if (token.size() == NumberInputStream::LastTokenLimit) found.insert(found.size() - 1, "...");
    }
    throw Exception(FilePrefix(fileName) + ": " + field + " не прочитано: " + found + ", а ожидалось " +
                    expected);
}

[[noreturn]] void ThrowRange(const FieldInfo& field, std::int32_t value, const char* allowed) {
    throw Exception(FilePrefix(files::NoiseParameters) + ": " + FieldText(field) + " = " +
                    std::to_string(value) + ", допустимо " + allowed);
}

// A read left its target untouched exactly when the stream is failed after it
// (at end means the number was stored and the file ended right after it).
bool ReadFailed(const NumberInputStream& stream) { return stream.State() == StreamState::Failed; }

// Whether a number may end inside its token: only the last number a file must give
// may, since nothing after it is read. Any other would leave the rest of its token
// ("1,5", "100.5") to be taken for the next number, and the message would blame the
// next field for this one's mistake.
enum class TokenEnd { WhiteSpace, Anything };

void CheckRead(std::string_view fileName, const NumberInputStream& stream, const std::string& field,
               const char* expected, TokenEnd end) {
    if (ReadFailed(stream) || (end == TokenEnd::WhiteSpace && stream.StoppedInsideToken())) {
        ThrowNotRead(fileName, stream, field, expected);
    }
}

void ReadIntField(NumberInputStream& stream, std::int32_t& target, const FieldInfo& field) {
    stream.ReadInt(target);
    CheckRead(files::NoiseParameters, stream, FieldText(field), field.Expected, TokenEnd::WhiteSpace);
}

void ReadFloatField(NumberInputStream& stream, float& target, const FieldInfo& field,
                    TokenEnd end = TokenEnd::WhiteSpace) {
    stream.ReadFloat(target);
    CheckRead(files::NoiseParameters, stream, FieldText(field), field.Expected, end);
}

}  // namespace

void CheckResponseCount(std::int32_t value) {
    if (value < 0 || value > NoiseMaxCount) ThrowRange(responseCountField, value, "от 0 до 199");
}

void CheckSweepCount(std::int32_t value) {
    if (value < 0 || value > NoiseMaxCount) ThrowRange(sweepCountField, value, "от 0 до 199");
}

void CheckChartRowStep(std::int32_t value) {
    if (value < 1) ThrowRange(chartRowStepField, value, "не меньше 1");
}

void CheckChartColumnStep(std::int32_t value) {
    if (value < 1) ThrowRange(chartColumnStepField, value, "не меньше 1");
}

NoiseParameters ReadNoiseParameters() {
    const std::string fileName(files::NoiseParameters);
    NumberInputStream stream(fileName);
    if (ReadFailed(stream)) ThrowNotOpened(fileName);

    // Each count is checked right after it is read, so the first bad field is the
    // one the message names, whatever follows it.
    NoiseParameters p;
    ReadIntField(stream, p.ResponseCount, responseCountField);
    CheckResponseCount(p.ResponseCount);
    ReadIntField(stream, p.CanvasScaleX, canvasScaleXField);
    ReadIntField(stream, p.SweepCount, sweepCountField);
    CheckSweepCount(p.SweepCount);
    ReadIntField(stream, p.ChartRowStep, chartRowStepField);
    CheckChartRowStep(p.ChartRowStep);
    ReadIntField(stream, p.ChartColumnStep, chartColumnStepField);
    CheckChartColumnStep(p.ChartColumnStep);
    ReadFloatField(stream, p.ResultScale, resultScaleField);
    ReadFloatField(stream, p.BoltzmannConstant, boltzmannField);
    ReadFloatField(stream, p.NoiseFactorDb, noiseFactorField);
    ReadFloatField(stream, p.InputResistance, resistanceField);
    ReadFloatField(stream, p.Temperature, temperatureField);
    ReadFloatField(stream, p.BandScale, bandScaleField);
    ReadFloatField(stream, p.ChartLevelScale, levelScaleField, TokenEnd::Anything);
    stream.CloseStream();
    return p;
}

ChannelResponse ReadChannelResponse(std::int32_t responseCount) {
    // Checked before the file is touched: a count beyond the table would write
    // past its end.
    CheckResponseCount(responseCount);

    const std::string fileName(files::ChannelResponseData);
    NumberInputStream stream(fileName);
    if (ReadFailed(stream)) ThrowNotOpened(fileName);

    ChannelResponse response;
    const auto endOf = [responseCount](std::int32_t number) {
        return number == responseCount + 2 ? TokenEnd::Anything : TokenEnd::WhiteSpace;
    };
    stream.ReadFloat(response.LeadValue1);
    CheckRead(fileName, stream, "поле LeadValue1 (первое число файла)", anyNumber, endOf(1));
    stream.ReadFloat(response.LeadValue2);
    CheckRead(fileName, stream, "поле LeadValue2 (второе число файла)", anyNumber, endOf(2));
    for (std::int32_t i = 1; i <= responseCount; ++i) {
        stream.ReadFloat(response.Values[i]);
        const std::string index = std::to_string(i);
        CheckRead(fileName, stream,
                  "поле Values[" + index + "] (значение " + index + " из " + std::to_string(responseCount) +
                      " амплитудно-частотной характеристики канала)",
                  anyNumber, endOf(i + 2));
    }
    stream.CloseStream();
    return response;
}
