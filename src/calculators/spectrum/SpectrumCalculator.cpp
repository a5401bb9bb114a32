/*
 * Calculator 5 reads the medium, the signal and the chart grid, and has the model compute the line
 * code's spectrum once. It then writes four files from that one result: two curve chart files of
 * the relative density and relative correlation, a table text and a text chart of the density.
 * Computed turns the model's std::invalid_argument into a user-facing Exception naming the
 * degenerate chain. Both pane texts open with the same suite::SignalLines and GridLines heading,
 * so they describe the same grid. The parts about discrete lines appear only when the model
 * returned some.
 */
#include "calculators/spectrum/SpectrumCalculator.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <stdexcept>
#include <vector>

#include "calc/ChartData.h"
#include "calc/PaneText.h"
#include "calc/TextChart.h"
#include "core/Errors.h"
#include "medium/MediumInputs.h"
#include "suite/SuiteInputs.h"
#include "suite/SuiteTexts.h"
#include "textdata/SiblingFiles.h"
#include "textdata/Workspace.h"

namespace {

// The model refuses only a code's chain that degenerates in double precision: the
// inputs have been checked against every other refusal, and what remains is a mark
// probability so near 0 or 1 that the chain's stationary law is lost in rounding.
model::LineCodeSpectrumResult Computed(const model::SignalParameters& signal, double symbolRate,
                                       const model::LineCodeChartParameters& charts) {
    // Only std::invalid_argument is translated. Any other exception from the model passes through
    // unchanged.
    try {
        return model::ComputeLineCodeSpectrum(signal, symbolRate, charts);
    } catch (const std::invalid_argument&) {
        throw Exception(suite::DegenerateChainMessage("Энергетический спектр", "не рассчитывается", signal));
    }
}

std::string Run(Workspace& workspace) {
    const MediumParameters medium = ReadMediumParameters(workspace);
    const model::SignalParameters signal = suite::ReadSignal(workspace);
    const model::LineCodeChartParameters charts = suite::ReadSpectrumCharts(workspace);
    // This single result feeds all four files, so the charts, table and graph always agree.
    const model::LineCodeSpectrumResult spectrum = Computed(signal, medium.SymbolRate, charts);
    // The same step is written into both chart files, so the two chart windows space their points
    // alike.
    const std::int32_t step = CurveStep(charts.Points);
    const std::array<FileContent, 4> files{{
        {std::string(files::SpectrumChart),
         CurveChartData(files::SpectrumChart, step, spectrum.RelativeDensities)},
        {std::string(files::CorrelationChart),
         CurveChartData(files::CorrelationChart, step, spectrum.RelativeCorrelations)},
        {std::string(files::SpectrumTable), SpectrumTableText(medium.SymbolRate, signal, charts, spectrum)},
        {std::string(files::SpectrumGraph), SpectrumGraphText(medium.SymbolRate, signal, charts, spectrum)},
    }};
    workspace.ReplaceFiles(files);
    std::string summary = "Спектр кода " + std::string(suite::LineCodeName(signal.Code)) +
                          ": полная мощность " + Num(spectrum.TotalPower) + " В^2";
    // The share of power in the discrete lines is reported only when the model found lines.
    if (!spectrum.Lines.empty())
        summary += ", из них в дискретных линиях " + Num(spectrum.LinePower) + " В^2";
    return summary + "\nЗаписаны " + files[0].Name + ", " + files[1].Name + ", " + files[2].Name + ", " +
           files[3].Name + "\n";
}

constexpr std::array<CalculatorFile, 2> Reads{{
    {MediumParameterFile, "скорость передачи R (участок кабеля, программа 11)"},
    {suite::SignalInputFile, "код линии, импульс и вероятность единицы (форма сигнала, программа 14)"},
}};
constexpr std::array<CalculatorFile, 4> Writes{{
    {files::SpectrumChart, "график S(f)/S max энергетического спектра (График → S э.с. кода)"},
    {files::CorrelationChart, "график R(tau)/R(0) корреляционной функции (График → R к.ф. кода)"},
    {files::SpectrumTable,
     "таблицы S(f) и R(tau), мощности и дискретные линии спектра (Программа → S э.с. кода → Расчет, "
     "верхнее поле)"},
    {files::SpectrumGraph, "текстовый график спектра S(f)/S max (нижнее поле)"},
}};

// What the spectrum of the symbols is, by code.
std::string_view SymbolSpectrumLine(model::LineCode code) {
    // The switch covers the three codes. The empty return after it is reached only for a value
    // outside the enumerators, leaving the formula line without its code-specific part.
    switch (code) {
        case model::LineCode::Ami:
            return "AMI: S_a = 2p(1-p)(1 - cos theta)/(1 + r^2 - 2r·cos theta), r = 1 - 2p, theta = 2·pi·f·T";
        case model::LineCode::Hdb3:
            return "HDB3: S_a точно, по цепи Маркова кодера (с учетом вставок 000V и B00V)";
        case model::LineCode::PolarNrz:
            return "двуполярный NRZ: S_a = 4p(1-p) (непрерывная часть); среднее (2p-1) дает дискретные линии";
    }
    return {};
}

// The grid of both charts, with units.
void GridLines(PaneText& text, double symbolRate, const model::LineCodeChartParameters& charts,
               const model::LineCodeSpectrumResult& spectrum) {
    // The period and lags are in µs and frequencies in MHz, so steps are printed both in grid
    // units and in absolute units.
    const double period = spectrum.SymbolIntervalUs;
    // back() needs at least one lag and one frequency. The delay span is printed symmetric about
    // zero from the last lag.
    const double lastLag = spectrum.Lags.back();
    text.Line("Точек на каждом графике M = " + std::to_string(charts.Points) + "; шаг по частоте " +
              Num(charts.FrequencyStep) + "·R = " + Num(charts.FrequencyStep * symbolRate) +
              " МГц, f от 0 до " + Num(spectrum.Frequencies.back()) + " МГц (" +
              Num(spectrum.Frequencies.back() / symbolRate) + "·R)");
    // For example, LagStep 0.5 and T = 0.5 µs give a delay step of 0.25 µs.
    text.Line("Шаг по задержке " + Num(charts.LagStep) + "·T = " + Num(charts.LagStep * period) +
              " мкс, tau от " + Num(-lastLag) + " до " + Num(lastLag) + " мкс (±" + Num(lastLag / period) +
              "·T)");
}

// «Максимальное значение <what>=<value> <unit> (<at>)» and the minimum.
void Extremes(PaneText& text, std::string_view what, std::string_view unit, std::span<const double> values,
              std::string_view argument, std::span<const double> arguments, std::string_view argumentUnit) {
    const auto line = [&](std::string_view label, std::size_t i) {
        text.Line(std::string(label) + " значение " + std::string(what) + "=" + Num(values[i]) + " " +
                  std::string(unit) + " (" + std::string(argument) + " = " + Num(arguments[i]) + " " +
                  std::string(argumentUnit) + ")");
    };
    // std::minmax_element returns the first smallest and the last largest element, so ties report
    // those positions. `values` must be non-empty and `arguments` at least as long.
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    line("Максимальное", static_cast<std::size_t>(std::distance(values.begin(), highest)));
    line("Минимальное", static_cast<std::size_t>(std::distance(values.begin(), lowest)));
}

}  // namespace

std::string SpectrumTableText(double symbolRate, const model::SignalParameters& signal,
                              const model::LineCodeChartParameters& charts,
                              const model::LineCodeSpectrumResult& spectrum) {
    const double period = spectrum.SymbolIntervalUs;
    const std::size_t m = charts.Points;
    // 2·m + the number of lines counts the rows of the three tables below.
    PaneText text(2 * m + spectrum.Lines.size(), 4);
    text.Title("Энергетический спектр и корреляционная функция линейного кода (программа 5)");
    suite::SignalLines(text, signal, symbolRate);
    GridLines(text, symbolRate, charts, spectrum);
    text.Line("S(f) = |G(f)|^2/T·S_a(2·pi·f·T), G(f) = U0·d·T·sinc(f·d·T) - спектр импульса, S_a - спектр");
    text.Line("последовательности символов кода a = -1, 0, +1; " +
              std::string(SymbolSpectrumLine(signal.Code)));
    text.Line("R(tau) = интеграл S(f)·exp(j·2·pi·f·tau) df по частотам обоих знаков");
    text.Line();

    text.Line("Энергетический спектр S(f), непрерывная часть (S(-f) = S(f)), S max = " +
              Num(spectrum.MaxDensity) + " В^2/МГц");
    text.Header("k", {"f, МГц", "f/R", "S(f), В^2/МГц", "S(f)/S max"});
    // Rows 1 … m read the first m entries of each of the four vectors, which must therefore hold
    // at least `Points` values.
    for (std::size_t k = 0; k < m; ++k)
        text.Row(k + 1, {spectrum.Frequencies[k], spectrum.Frequencies[k] / symbolRate, spectrum.Densities[k],
                         spectrum.RelativeDensities[k]});
    text.Line();

    // The presence of lines decides three things: the correlation heading noting that R excludes
    // the squared mean, the line-power row, and the line table in place of the "no lines"
    // sentence.
    const bool lines = !spectrum.Lines.empty();
    text.Line(lines ? "Корреляционная функция R(tau): автоковариация, R(tau) непрерывной части спектра (без"
                    : "Корреляционная функция R(tau)");
    if (lines) text.Line("дискретных линий, т.е. за вычетом квадрата среднего значения сигнала)");
    text.Header("k", {"tau, мкс", "tau/T", "R(tau), В^2", "R(tau)/R(0)"});
    for (std::size_t k = 0; k < m; ++k)
        text.Row(k + 1, {spectrum.Lags[k], spectrum.Lags[k] / period, spectrum.Correlations[k],
                         spectrum.RelativeCorrelations[k]});
    text.Line();

    text.Line("Мощность непрерывной части R(0) = интеграл S(f) df = " + Num(spectrum.ContinuousPower) +
              " В^2");
    if (lines)
        text.Line("Мощность дискретных линий (всех, на частотах обоих знаков) = " + Num(spectrum.LinePower) +
                  " В^2");
    text.Line("Полная мощность (средняя мощность сигнала U0^2·d·E[a^2]) = " + Num(spectrum.TotalPower) +
              " В^2");
    if (!lines) {
        text.Line("Дискретных линий в спектре нет: вся мощность в непрерывной части");
    } else {
        text.Line("Дискретные линии спектра на частотах от 0 до " + Num(spectrum.Frequencies.back()) +
                  " МГц (на графике не изображены;");
        text.Line("у каждой линии на f > 0 есть зеркальная на -f той же мощности):");
        text.Header("n", {"f, МГц", "f/R", "P, В^2"});
        for (std::size_t n = 0; n < spectrum.Lines.size(); ++n) {
            const model::SpectralLine& line = spectrum.Lines[n];
            text.Row(n + 1, {line.FrequencyMHz, line.FrequencyMHz / symbolRate, line.Power});
        }
        // A list holding exactly MaxListedLines entries is taken as cut off at that cap, and the
        // note says only the lowest-frequency lines are shown.
        if (spectrum.Lines.size() == model::MaxListedLines)
            text.Line("(показаны " + std::to_string(model::MaxListedLines) + " линий самых низких частот)");
    }
    text.Line();

    // The extremes are taken over the absolute densities and correlations, not the relative ones
    // plotted.
    Extremes(text, "S(f)", "В^2/МГц", spectrum.Densities, "f", spectrum.Frequencies, "МГц");
    Extremes(text, "R(tau)", "В^2", spectrum.Correlations, "tau", spectrum.Lags, "мкс");
    return text.Take();
}

std::string SpectrumGraphText(double symbolRate, const model::SignalParameters& signal,
                              const model::LineCodeChartParameters& charts,
                              const model::LineCodeSpectrumResult& spectrum) {
    // The graph pane has no table rows, so PaneText takes no row count here.
    PaneText text;
    text.Title("Энергетический спектр линейного кода (программа 5)");
    suite::SignalLines(text, signal, symbolRate);
    GridLines(text, symbolRate, charts, spectrum);
    // The discrete lines are not on the chart, so the note keeps the reader from missing their
    // power.
    text.Line("S max = " + Num(spectrum.MaxDensity) + " В^2/МГц" +
              (spectrum.Lines.empty() ? "" : "; дискретные линии спектра не изображены"));
    text.Line();
    // These are the same relative densities written to the SpectrumChart file, with the axis
    // labelled up to the last frequency in units of R.
    text.Raw(TextChartText("График S(f)/S max", spectrum.RelativeDensities,
                           {16, "0", Num(spectrum.Frequencies.back() / symbolRate), "f/R", ""}));
    return text.Take();
}

const CalculatorDescription& SpectrumCalculator() {
    // The description is built once on the first call under program number 5; later calls return
    // the same object.
    static const CalculatorDescription calculator{
        5,
        "quellin-spectrum",
        "энергетический спектр и корреляционная функция линейного кода",
        "Энергетический спектр и корреляционная функция линейного кода (программа 5\n"
        "комплекса): S(f) = |G(f)|^2/T·S_a(f) сигнала из прямоугольных импульсов кода\n"
        "AMI, HDB3 или двуполярного NRZ (форма сигнала, программа 14), S_a - точный спектр\n"
        "последовательности символов кода, и R(tau) - обратное преобразование Фурье S(f).\n"
        "Выводит оба графика по M точек, таблицы, мощность непрерывной части, мощность\n"
        "дискретных линий (у NRZ при p != 1/2) и полную мощность сигнала.\n",
        &suite::SpectrumInputLayout(),
        Reads,
        Writes,
        &Run,
    };
    return calculator;
}
