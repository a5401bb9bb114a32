#include "noise/NoiseAnalysis.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/Errors.h"
#include "textdata/Cp1251.h"
#include "textdata/NumberStream.h"

namespace {

// The report's texts, UTF-8 here, Windows-1251 in the files.
constexpr std::string_view ResponseCountLabel = " Размерность массива амплитудно-частотной характеристики =";
constexpr std::string_view CanvasScaleLabel = "Масштаб графика (Canvas)  по оси х=";
constexpr std::string_view SweepCountLabel = "Число циклов для характеристики канала Найквиста=";
constexpr std::string_view ResultScaleLabel = "Масштабный коэффициент=";
constexpr std::string_view BoltzmannLabel = "Постоянная Больцмана=";
constexpr std::string_view NoiseFactorLabel = "Шум фактор=";
constexpr std::string_view NoiseFactorUnit = "  DB";
constexpr std::string_view ResistanceLabel = "Входное сопротивление=";
constexpr std::string_view ResistanceUnit = "  Ом";
constexpr std::string_view TemperatureLabel = "Температура=";
constexpr std::string_view TemperatureUnit = " градус, K";
constexpr std::string_view BandScaleLabel = "Масштабный коэффициент полосы частот=";
constexpr std::string_view ChartParametersTitle = "           Параметры для графики";
constexpr std::string_view RowStepLabel = "           Масщтаб развертки по оси Y=";
constexpr std::string_view ColumnStepLabel = "           Масщтаб развертки по оси X=";
constexpr std::string_view LevelScaleLabel = "           Масщтаб по оси Y=";
constexpr std::string_view DeviationTitle = "           Дисперсия шума на входе решающего устройства";
constexpr std::string_view ChartTitle = "           График дисперсии шума на входе решающего устройства";
constexpr std::string_view MaximumLabel = "Максимальное значение=";
constexpr std::string_view MinimumLabel = "Минимальное значение=";
constexpr std::string_view TextChartFileTitle =
    "                                                                     "
    "График дисперсии шума на входе решающего устройства";
constexpr std::string_view LevelStepLabel = "               Масштаб=";

// Every value of a value row is followed by these twelve blanks.
constexpr std::string_view ValueGap = "            ";
constexpr std::int32_t ValuesPerRow = 5;

void WriteLabel(NumberOutputStream& stream, std::string_view utf8) { stream.WriteText(Utf8ToCp1251(utf8)); }

// Lines 1 to 24 of the report.
void WriteParameterBlock(NumberOutputStream& report, const NoiseParameters& p) {
    const auto intLine = [&report](std::string_view label, std::int32_t value) {
        WriteLabel(report, label);
        report.WriteInt(value);
        report.WriteLineEnd();
    };
    const auto floatLine = [&report](std::string_view label, float value, std::string_view unit = {}) {
        WriteLabel(report, label);
        report.WriteFloat(value);
        if (!unit.empty()) WriteLabel(report, unit);
        report.WriteLineEnd();
    };

    intLine(ResponseCountLabel, p.ResponseCount);
    report.WriteLineEnd();
    intLine(CanvasScaleLabel, p.CanvasScaleX);
    report.WriteLineEnd();
    intLine(SweepCountLabel, p.SweepCount);
    report.WriteLineEnd();
    floatLine(ResultScaleLabel, p.ResultScale);
    report.WriteLineEnd();
    floatLine(BoltzmannLabel, p.BoltzmannConstant);
    report.WriteLineEnd();
    floatLine(NoiseFactorLabel, p.NoiseFactorDb, NoiseFactorUnit);
    report.WriteLineEnd();
    floatLine(ResistanceLabel, p.InputResistance, ResistanceUnit);
    report.WriteLineEnd();
    floatLine(TemperatureLabel, p.Temperature, TemperatureUnit);
    report.WriteLineEnd();
    floatLine(BandScaleLabel, p.BandScale);
    report.WriteLineEnd();
    WriteLabel(report, ChartParametersTitle);
    report.WriteLineEnd();
    report.WriteLineEnd();
    intLine(RowStepLabel, p.ChartRowStep);
    intLine(ColumnStepLabel, p.ChartColumnStep);
    floatLine(LevelScaleLabel, p.ChartLevelScale);
    report.WriteLineEnd();
}

// D_1..D_s to the report, the table and the chart data file in turn, each value
// with its twelve blanks, a line end after every fifth.
void WriteValueRows(NumberOutputStream& report, NumberOutputStream& table, NumberOutputStream& chartData,
                    const DeviationTable& values, std::int32_t sweepCount) {
    for (std::int32_t a = 1; a <= sweepCount; ++a) {
        for (NumberOutputStream* stream : {&report, &table, &chartData}) {
            stream->WriteFloat(values[a]);
            stream->WriteText(ValueGap);
        }
        if (a % ValuesPerRow == 0) {
            report.WriteLineEnd();
            table.WriteLineEnd();
            chartData.WriteLineEnd();
        }
    }
}

// The chart lines and the axis line as the chart laid them out, each line first to
// the report and then to the text chart file, then the level step in the report
// alone.
void WriteTextChart(NumberOutputStream& report, NumberOutputStream& textChart, const NoiseChart& chart) {
    for (const std::string& line : chart.Lines) {
        report.WriteText(line);
        textChart.WriteText(line);
        report.WriteLineEnd();
        textChart.WriteLineEnd();
    }
    report.WriteText(chart.AxisLine);
    textChart.WriteText(chart.AxisLine);
    report.WriteLineEnd();
    report.WriteLineEnd();
    textChart.WriteLineEnd();
    textChart.WriteLineEnd();

    WriteLabel(report, LevelStepLabel);
    report.WriteFloat(chart.LevelStep);
    report.WriteLineEnd();
}

}  // namespace

void RunNoiseAnalysis(const std::filesystem::path& folder) {
    FolderWorkspace workspace(folder);
    RunNoiseAnalysis(workspace);
}

void RunNoiseAnalysis(Workspace& workspace) {
    // Opened first, so every way out leaves them created or emptied. A fault below
    // unwinds through their destructors, which close them with what was written.
    NumberOutputStream report(workspace.CreateOutput(files::NoiseReport));
    NumberOutputStream table(workspace.CreateOutput(files::NoiseDeviationTable));
    NumberOutputStream textChart(workspace.CreateOutput(files::NoiseTextChart));
    NumberOutputStream chartData(workspace.CreateOutput(files::NoiseChartData));

    // Each input is opened when the command comes to it, and closed before the next.
    const NoiseParameters p = [&workspace] {
        NumberInputStream stream(workspace.OpenInput(files::NoiseParameters));
        return ReadNoiseParameters(stream);
    }();
    const ChannelResponse response = [&workspace, &p] {
        NumberInputStream stream(workspace.OpenInput(files::ChannelResponseData));
        return ReadChannelResponse(p.ResponseCount, stream);
    }();
    WriteParameterBlock(report, p);

    const NoiseDeviations deviations = ComputeNoiseDeviations(p, response);

    WriteLabel(report, DeviationTitle);
    report.WriteLineEnd();
    report.WriteLineEnd();
    WriteLabel(table, DeviationTitle);
    table.WriteLineEnd();
    table.WriteLineEnd();
    chartData.WriteInt(p.SweepCount);
    chartData.WriteLineEnd();
    chartData.WriteInt(p.CanvasScaleX);
    chartData.WriteLineEnd();

    WriteValueRows(report, table, chartData, deviations.Values, p.SweepCount);
    report.WriteLineEnd();

    WriteLabel(report, ChartTitle);
    report.WriteLineEnd();
    report.WriteLineEnd();
    WriteLabel(textChart, TextChartFileTitle);
    textChart.WriteLineEnd();

    WriteLabel(report, MaximumLabel);
    report.WriteFloat(deviations.DeviationMax);
    report.WriteLineEnd();
    WriteLabel(report, MinimumLabel);
    report.WriteFloat(deviations.DeviationMin);
    report.WriteLineEnd();
    report.WriteLineEnd();

    const NoiseChart chart =
        BuildNoiseTextChart(deviations, p.SweepCount, p.ChartRowStep, p.ChartColumnStep, p.ChartLevelScale);
    WriteTextChart(report, textChart, chart);

    // Showing the previous run's files as if they were this run's would be worse
    // than no result at all, so a file the system refused is an error here.
    const std::pair<NumberOutputStream*, std::string_view> outputs[] = {{&report, files::NoiseReport},
                                                                        {&table, files::NoiseDeviationTable},
                                                                        {&textChart, files::NoiseTextChart},
                                                                        {&chartData, files::NoiseChartData}};
    for (const auto& [stream, name] : outputs) stream->CloseStream();
    for (const auto& [stream, name] : outputs) {
        if (stream->State() == StreamState::Failed)
            throw EFCreateError(std::string(name), stream->FailureReason());
    }
}
