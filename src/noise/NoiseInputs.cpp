#include "noise/NoiseInputs.h"

#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "textdata/NumberStream.h"
#include "textdata/SiblingFiles.h"

namespace {

// What each field is, in the words of the report, for the messages.
struct FieldInfo {
    const char* Name;
    const char* Description;
};

constexpr FieldInfo responseCountField{"ResponseCount",
                                       "размерность массива амплитудно-частотной характеристики"};
constexpr FieldInfo canvasScaleXField{"CanvasScaleX", "масштаб графика по оси х"};
constexpr FieldInfo sweepCountField{"SweepCount", "число циклов для характеристики канала Найквиста"};
constexpr FieldInfo chartRowStepField{"ChartRowStep", "масштаб развертки по оси Y"};
constexpr FieldInfo chartColumnStepField{"ChartColumnStep", "масштаб развертки по оси X"};
constexpr FieldInfo resultScaleField{"ResultScale", "масштабный коэффициент"};
constexpr FieldInfo boltzmannField{"BoltzmannConstant", "постоянная Больцмана"};
constexpr FieldInfo noiseFactorField{"NoiseFactorDb", "шум фактор в децибелах"};
constexpr FieldInfo resistanceField{"InputResistance", "входное сопротивление"};
constexpr FieldInfo temperatureField{"Temperature", "температура"};
constexpr FieldInfo bandScaleField{"BandScale", "масштабный коэффициент полосы частот"};
constexpr FieldInfo levelScaleField{"ChartLevelScale", "масштаб по оси Y"};

std::string FilePrefix(std::string_view fileName) { return "Файл \"" + std::string(fileName) + "\""; }

std::string FieldText(const FieldInfo& field) {
    return std::string("поле ") + field.Name + " (" + field.Description + ")";
}

[[noreturn]] void ThrowNotOpened(std::string_view fileName) {
    throw Exception(FilePrefix(fileName) + " не найден или не открывается для чтения");
}

[[noreturn]] void ThrowNotRead(std::string_view fileName, const std::string& field, const char* expected) {
    throw Exception(FilePrefix(fileName) + ": " + field + " не прочитано: ожидалось " + expected +
                    ", а файл кончился или на этом месте записано другое");
}

[[noreturn]] void ThrowRange(const FieldInfo& field, std::int32_t value, const char* allowed) {
    throw Exception(FilePrefix(files::NoiseParameters) + ": " + FieldText(field) + " = " +
                    std::to_string(value) + ", допустимо " + allowed);
}

// A read left its target untouched exactly when the stream is failed after it
// (at end means the number was stored and the file ended right after it).
bool ReadFailed(const NumberInputStream& stream) { return stream.State() == StreamState::Failed; }

void ReadIntField(NumberInputStream& stream, std::int32_t& target, const FieldInfo& field) {
    stream.ReadInt(target);
    if (ReadFailed(stream)) {
        ThrowNotRead(files::NoiseParameters, FieldText(field), "целое число от -2147483648 до 2147483647");
    }
}

void ReadFloatField(NumberInputStream& stream, float& target, const FieldInfo& field) {
    stream.ReadFloat(target);
    if (ReadFailed(stream)) ThrowNotRead(files::NoiseParameters, FieldText(field), "число");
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
    ReadFloatField(stream, p.ChartLevelScale, levelScaleField);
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
    stream.ReadFloat(response.LeadValue1);
    if (ReadFailed(stream)) ThrowNotRead(fileName, "поле LeadValue1 (первое число файла)", "число");
    stream.ReadFloat(response.LeadValue2);
    if (ReadFailed(stream)) ThrowNotRead(fileName, "поле LeadValue2 (второе число файла)", "число");
    for (std::int32_t i = 1; i <= responseCount; ++i) {
        stream.ReadFloat(response.Values[i]);
        if (ReadFailed(stream)) {
            const std::string index = std::to_string(i);
            ThrowNotRead(fileName,
                         "поле Values[" + index + "] (значение " + index + " из " +
                             std::to_string(responseCount) + " амплитудно-частотной характеристики канала)",
                         "число");
        }
    }
    stream.CloseStream();
    return response;
}
