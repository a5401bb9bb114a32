#include "noise/NoiseAnalysis.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "platform/Errors.h"
#include "textdata/Cp1251.h"
#include "textdata/NumberStream.h"

namespace {

// The report's texts, UTF-8 here, Windows-1251 in the files.
constexpr std::string_view responseCountLabel = " Размерность массива амплитудно-частотной характеристики =";
constexpr std::string_view canvasScaleLabel = "Масштаб графика (Canvas)  по оси х=";
constexpr std::string_view sweepCountLabel = "Число циклов для характеристики канала Найквиста=";
constexpr std::string_view resultScaleLabel = "Масштабный коэффициент=";
constexpr std::string_view boltzmannLabel = "Постоянная Больцмана=";
constexpr std::string_view noiseFactorLabel = "Шум фактор=";
constexpr std::string_view noiseFactorUnit = "  DB";
constexpr std::string_view resistanceLabel = "Входное сопротивление=";
constexpr std::string_view resistanceUnit = "  Ом";
constexpr std::string_view temperatureLabel = "Температура=";
constexpr std::string_view temperatureUnit = " градус, K";
constexpr std::string_view bandScaleLabel = "Масштабный коэффициент полосы частот=";
constexpr std::string_view chartParametersTitle = "           Параметры для графики";
constexpr std::string_view rowStepLabel = "           Масщтаб развертки по оси Y=";
constexpr std::string_view columnStepLabel = "           Масщтаб развертки по оси X=";
constexpr std::string_view levelScaleLabel = "           Масщтаб по оси Y=";
constexpr std::string_view deviationTitle = "           Дисперсия шума на входе решающего устройства";
constexpr std::string_view chartTitle = "           График дисперсии шума на входе решающего устройства";
constexpr std::string_view maximumLabel = "Максимальное значение=";
constexpr std::string_view minimumLabel = "Минимальное значение=";
constexpr std::string_view textChartFileTitle =
    "                                                                     "
    "График дисперсии шума на входе решающего устройства";
constexpr std::string_view levelStepLabel = "               Масштаб=";

// Every value of a value row is followed by these twelve blanks.
constexpr std::string_view valueGap = "            ";
constexpr std::int32_t valuesPerRow = 5;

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

    intLine(responseCountLabel, p.ResponseCount);
    report.WriteLineEnd();
    intLine(canvasScaleLabel, p.CanvasScaleX);
    report.WriteLineEnd();
    intLine(sweepCountLabel, p.SweepCount);
    report.WriteLineEnd();
    floatLine(resultScaleLabel, p.ResultScale);
    report.WriteLineEnd();
    floatLine(boltzmannLabel, p.BoltzmannConstant);
    report.WriteLineEnd();
    floatLine(noiseFactorLabel, p.NoiseFactorDb, noiseFactorUnit);
    report.WriteLineEnd();
    floatLine(resistanceLabel, p.InputResistance, resistanceUnit);
    report.WriteLineEnd();
    floatLine(temperatureLabel, p.Temperature, temperatureUnit);
    report.WriteLineEnd();
    floatLine(bandScaleLabel, p.BandScale);
    report.WriteLineEnd();
    WriteLabel(report, chartParametersTitle);
    report.WriteLineEnd();
    report.WriteLineEnd();
    intLine(rowStepLabel, p.ChartRowStep);
    intLine(columnStepLabel, p.ChartColumnStep);
    floatLine(levelScaleLabel, p.ChartLevelScale);
    report.WriteLineEnd();
}

// D_1..D_s to the report, the table and the chart data file in turn, each value
// with its twelve blanks, a line end after every fifth.
void WriteValueRows(NumberOutputStream& report, NumberOutputStream& table, NumberOutputStream& chartData,
                    const DeviationTable& values, std::int32_t sweepCount) {
    for (std::int32_t a = 1; a <= sweepCount; ++a) {
        for (NumberOutputStream* stream : {&report, &table, &chartData}) {
            stream->WriteFloat(values[a]);
            stream->WriteText(valueGap);
        }
        if (a % valuesPerRow == 0) {
            report.WriteLineEnd();
            table.WriteLineEnd();
            chartData.WriteLineEnd();
        }
    }
}

// The chart lines and the axis line, each piece first to the report and then to
// the text chart file, then the level step in the report alone.
void WriteTextChart(NumberOutputStream& report, NumberOutputStream& textChart, const NoiseChart& chart,
                    std::int32_t sweepCount) {
    const auto both = [&](auto&& write) {
        write(report);
        write(textChart);
    };
    for (const std::string& line : chart.Lines) {
        for (std::size_t cell = 0; cell < line.size(); cell += 4) {
            both([&](NumberOutputStream& s) {
                s.WriteChar(line[cell]);
                s.WriteText(ChartCellGap);
            });
        }
        both([](NumberOutputStream& s) { s.WriteLineEnd(); });
    }
    both([](NumberOutputStream& s) { s.WriteText(ChartAxisStart); });
    for (std::int32_t a = 1; a <= sweepCount; ++a)
        both([](NumberOutputStream& s) { s.WriteText(ChartAxisGap); });
    both([](NumberOutputStream& s) { s.WriteFloat(1.0f); });
    report.WriteLineEnd();
    report.WriteLineEnd();
    textChart.WriteLineEnd();
    textChart.WriteLineEnd();

    WriteLabel(report, levelStepLabel);
    report.WriteFloat(chart.LevelStep);
    report.WriteLineEnd();
}

}  // namespace

void RunNoiseAnalysis(NoiseResultView& view) {
    const std::string reportName(files::NoiseReport);
    const std::string tableName(files::NoiseDeviationTable);
    const std::string textChartName(files::NoiseTextChart);
    const std::string chartDataName(files::NoiseChartData);

    // Opened first, so every way out leaves them created or emptied. A fault below
    // unwinds through their destructors, which close them with what was written.
    NumberOutputStream report(reportName);
    NumberOutputStream table(tableName);
    NumberOutputStream textChart(textChartName);
    NumberOutputStream chartData(chartDataName);

    const NoiseParameters p = ReadNoiseParameters();
    const ChannelResponse response = ReadChannelResponse(p.ResponseCount);
    WriteParameterBlock(report, p);

    const NoiseDeviations deviations = ComputeNoiseDeviations(p, response);

    WriteLabel(report, deviationTitle);
    report.WriteLineEnd();
    report.WriteLineEnd();
    WriteLabel(table, deviationTitle);
    table.WriteLineEnd();
    table.WriteLineEnd();
    chartData.WriteInt(p.SweepCount);
    chartData.WriteLineEnd();
    chartData.WriteInt(p.CanvasScaleX);
    chartData.WriteLineEnd();

    WriteValueRows(report, table, chartData, deviations.Values, p.SweepCount);
    report.WriteLineEnd();

    WriteLabel(report, chartTitle);
    report.WriteLineEnd();
    report.WriteLineEnd();
    WriteLabel(textChart, textChartFileTitle);
    textChart.WriteLineEnd();

    WriteLabel(report, maximumLabel);
    report.WriteFloat(deviations.DeviationMax);
    report.WriteLineEnd();
    WriteLabel(report, minimumLabel);
    report.WriteFloat(deviations.DeviationMin);
    report.WriteLineEnd();
    report.WriteLineEnd();

    const NoiseChart chart =
        BuildNoiseTextChart(deviations, p.SweepCount, p.ChartRowStep, p.ChartColumnStep, p.ChartLevelScale);
    WriteTextChart(report, textChart, chart, p.SweepCount);

    // Showing the previous run's files as if they were this run's would be worse
    // than no result at all, so a file the system refused is an error here.
    const std::pair<NumberOutputStream*, const std::string*> outputs[] = {{&report, &reportName},
                                                                          {&table, &tableName},
                                                                          {&textChart, &textChartName},
                                                                          {&chartData, &chartDataName}};
    for (const auto& [stream, name] : outputs) stream->CloseStream();
    for (const auto& [stream, name] : outputs) {
        if (stream->State() == StreamState::Failed) throw EFCreateError(*name, "");
    }

    view.ShowDeviationTable(tableName);
    view.ShowTextChart(textChartName);
}
