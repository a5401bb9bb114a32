#include "noise/NoiseInputs.h"

#include <string>
#include <string_view>

#include "core/Errors.h"
#include "textdata/FieldMessages.h"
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

constexpr const char* AnyInteger = "целое число от -2147483648 до 2147483647";
constexpr const char* TableCount = "целое число от 0 до 199";
constexpr const char* ChartStep = "целое число не меньше 1";
constexpr const char* AnyNumber = "число";

constexpr FieldInfo ResponseCountField{"ResponseCount",
                                       "размерность массива амплитудно-частотной характеристики", TableCount};
constexpr FieldInfo CanvasScaleXField{"CanvasScaleX", "масштаб графика по оси х", AnyInteger};
constexpr FieldInfo SweepCountField{"SweepCount", "число циклов для характеристики канала Найквиста",
                                    TableCount};
constexpr FieldInfo ChartRowStepField{"ChartRowStep", "масштаб развертки по оси Y", ChartStep};
constexpr FieldInfo ChartColumnStepField{"ChartColumnStep", "масштаб развертки по оси X", ChartStep};
constexpr FieldInfo ResultScaleField{"ResultScale", "масштабный коэффициент", AnyNumber};
constexpr FieldInfo BoltzmannField{"BoltzmannConstant", "постоянная Больцмана", AnyNumber};
constexpr FieldInfo NoiseFactorField{"NoiseFactorDb", "шум фактор в децибелах", AnyNumber};
constexpr FieldInfo ResistanceField{"InputResistance", "входное сопротивление", AnyNumber};
constexpr FieldInfo TemperatureField{"Temperature", "температура", AnyNumber};
constexpr FieldInfo BandScaleField{"BandScale", "масштабный коэффициент полосы частот", AnyNumber};
constexpr FieldInfo LevelScaleField{"ChartLevelScale", "масштаб по оси Y", AnyNumber};

std::string FieldText(const FieldInfo& field) {
    return std::string("поле ") + field.Name + " (" + field.Description + ")";
}

[[noreturn]] void ThrowRange(const FieldInfo& field, std::int32_t value, const char* allowed) {
    throw Exception(FilePrefix(files::NoiseParameters) + ": " + FieldText(field) + " = " +
                    std::to_string(value) + ", допустимо " + allowed);
}

// Whether a number may end inside its token: only the last number a file must give
// may, since nothing after it is read. Any other would leave the rest of its token
// ("1,5", "100.5") to be taken for the next number, and the message would blame the
// next field for this one's mistake.
enum class TokenEnd { WhiteSpace, Anything };

// A field holds its number when the read stored one and left the stream usable: an
// integer beyond 32 bits stores the nearer limit but fails the stream, and is no
// value of the field.
void CheckRead(std::string_view fileName, NumberInputStream& stream, bool stored, const std::string& field,
               const char* expected, TokenEnd end) {
    if (!stored || stream.State() == StreamState::Failed ||
        (end == TokenEnd::WhiteSpace && stream.StoppedInsideToken())) {
        ThrowNotRead(fileName, stream, field, expected);
    }
}

void ReadIntField(NumberInputStream& stream, std::int32_t& target, const FieldInfo& field) {
    const bool stored = stream.ReadInt(target);
    CheckRead(files::NoiseParameters, stream, stored, FieldText(field), field.Expected, TokenEnd::WhiteSpace);
}

void ReadFloatField(NumberInputStream& stream, float& target, const FieldInfo& field,
                    TokenEnd end = TokenEnd::WhiteSpace) {
    const bool stored = ReadFloatOfField(stream, target, files::NoiseParameters, FieldText(field));
    CheckRead(files::NoiseParameters, stream, stored, FieldText(field), field.Expected, end);
}

}  // namespace

void CheckResponseCount(std::int32_t value) {
    if (value < 0 || value > NoiseMaxCount) ThrowRange(ResponseCountField, value, "от 0 до 199");
}

void CheckSweepCount(std::int32_t value) {
    if (value < 0 || value > NoiseMaxCount) ThrowRange(SweepCountField, value, "от 0 до 199");
}

void CheckChartRowStep(std::int32_t value) {
    if (value < 1) ThrowRange(ChartRowStepField, value, "не меньше 1");
}

void CheckChartColumnStep(std::int32_t value) {
    if (value < 1) ThrowRange(ChartColumnStepField, value, "не меньше 1");
}

NoiseParameters ReadNoiseParameters(const std::filesystem::path& folder) {
    NumberInputStream stream(folder / files::NoiseParameters);
    return ReadNoiseParameters(stream);
}

NoiseParameters ReadNoiseParameters(NumberInputStream& stream) {
    if (stream.State() == StreamState::Failed) ThrowNotOpened(files::NoiseParameters, stream);

    // Each count is checked right after it is read, so the first bad field is the
    // one the message names, whatever follows it.
    NoiseParameters p;
    ReadIntField(stream, p.ResponseCount, ResponseCountField);
    CheckResponseCount(p.ResponseCount);
    ReadIntField(stream, p.CanvasScaleX, CanvasScaleXField);
    ReadIntField(stream, p.SweepCount, SweepCountField);
    CheckSweepCount(p.SweepCount);
    ReadIntField(stream, p.ChartRowStep, ChartRowStepField);
    CheckChartRowStep(p.ChartRowStep);
    ReadIntField(stream, p.ChartColumnStep, ChartColumnStepField);
    CheckChartColumnStep(p.ChartColumnStep);
    ReadFloatField(stream, p.ResultScale, ResultScaleField);
    ReadFloatField(stream, p.BoltzmannConstant, BoltzmannField);
    ReadFloatField(stream, p.NoiseFactorDb, NoiseFactorField);
    ReadFloatField(stream, p.InputResistance, ResistanceField);
    ReadFloatField(stream, p.Temperature, TemperatureField);
    ReadFloatField(stream, p.BandScale, BandScaleField);
    ReadFloatField(stream, p.ChartLevelScale, LevelScaleField, TokenEnd::Anything);
    stream.CloseStream();
    return p;
}

ChannelResponse ReadChannelResponse(std::int32_t responseCount, const std::filesystem::path& folder) {
    // Checked before the file is touched: a count beyond the table would write
    // past its end.
    CheckResponseCount(responseCount);
    NumberInputStream stream(folder / files::ChannelResponseData);
    return ReadChannelResponse(responseCount, stream);
}

ChannelResponse ReadChannelResponse(std::int32_t responseCount, NumberInputStream& stream) {
    CheckResponseCount(responseCount);
    const std::string_view fileName = files::ChannelResponseData;
    if (stream.State() == StreamState::Failed) ThrowNotOpened(fileName, stream);

    ChannelResponse response;
    const auto endOf = [responseCount](std::int32_t number) {
        return number == responseCount + 2 ? TokenEnd::Anything : TokenEnd::WhiteSpace;
    };
    const auto readField = [&](float& target, const std::string& field, std::int32_t number) {
        const bool stored = ReadFloatOfField(stream, target, fileName, field);
        CheckRead(fileName, stream, stored, field, AnyNumber, endOf(number));
    };
    readField(response.LeadValue1, "поле LeadValue1 (первое число файла)", 1);
    readField(response.LeadValue2, "поле LeadValue2 (второе число файла)", 2);
    for (std::int32_t i = 1; i <= responseCount; ++i) {
        const std::string index = std::to_string(i);
        readField(response.Values[i],
                  "поле Values[" + index + "] (значение " + index + " из " + std::to_string(responseCount) +
                      " амплитудно-частотной характеристики канала)",
                  i + 2);
    }
    stream.CloseStream();
    return response;
}
