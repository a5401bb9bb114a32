/*
 * Calculator 12: reads the section and the roll-off, builds one DecisionPulse and writes two pane
 * texts from it, a frequency-response table and a time-domain pulse table, each followed by a text
 * chart. Run builds both texts before ReplaceFiles is called, so an exception while building them
 * leaves the files as they were. It then returns a summary with α, h0 and the sampling instant.
 */
#include "calculators/channel/ChannelCalculator.h"

#include <array>
#include <cmath>

#include "calc/PaneText.h"
#include "calc/TextChart.h"
#include "medium/MediumInputs.h"
#include "model/RaisedCosine.h"
#include "suite/SuiteTexts.h"
#include "textdata/SiblingFiles.h"
#include "textdata/Workspace.h"

namespace {

// The pulse over ±8 T, four samples to the symbol interval; its samples at the
// decision instants for eight neighbours on each side.
constexpr int ChartSymbols = 8;
constexpr int SamplesPerSymbol = 4;
constexpr int ShownNeighbours = 8;

std::string Run(Workspace& workspace) {
    const suite::Section section = suite::ReadSection(workspace);
    const double alpha = suite::ReadRollOff(workspace);
    // One pulse serves both texts, so the response and the impulse describe the same channel.
    const model::DecisionPulse pulse(section.Link, alpha);
    const std::array<FileContent, 2> files{{
        {std::string(files::ChannelResponseGraph), ChannelResponseText(section, pulse)},
        {std::string(files::ChannelImpulse), ChannelImpulseText(section, pulse)},
    }};
    workspace.ReplaceFiles(files);
    // files is const and still holds the names after ReplaceFiles, so the summary reads them from
    // there.
    return "Коэффициент скругления " + Num(alpha) + ": h0 = " + Num(pulse.H0()) +
           " В, момент стробирования " + Num(pulse.SamplingTime()) + " мкс\nЗаписаны " + files[0].Name +
           ", " + files[1].Name + "\n";
}

constexpr std::array<CalculatorFile, 3> Reads{{
    {MediumParameterFile, "участок кабеля (программа 11)"},
    {suite::EqualiserInputFile, "корректор (программа 13)"},
    {suite::SignalInputFile, "форма сигнала (программа 14)"},
}};
constexpr std::array<CalculatorFile, 2> Writes{{
    {files::ChannelResponseGraph,
     "АЧХ канала: приподнятый косинус H(f) и |X(f)|/X(0) импульса на входе решающего устройства "
     "(Конфигурация → Канал, верхнее поле)"},
    {files::ChannelImpulse,
     "импульс x(t) на входе решающего устройства рядом с приподнятым косинусом той же высоты, h0, момент "
     "стробирования и отсчеты межсимвольной помехи (нижнее поле)"},
}};

void AlphaLine(PaneText& text, double alpha) {
    text.Line("Коэффициент скругления канала Найквиста alpha = " + Num(alpha) +
              ": H(f) = 1 до (1-alpha)·R/2, " + "0 от (1+alpha)·R/2");
}

}  // namespace

std::string ChannelResponseText(const suite::Section& section, const model::DecisionPulse& pulse) {
    const std::vector<double> frequencies = suite::MediumFrequencies(section.Medium);
    const double rate = section.Medium.SymbolRate;
    // X(0) normalises the last column; frequencies must not be empty, since the chart reads the
    // last one.
    const double atZero = std::abs(pulse.Spectrum(0));
    std::vector<double> relative(frequencies.size());
    // Reserves room for four number columns, matching the four values each row writes.
    PaneText text(frequencies.size(), 4);
    text.Title("Амплитудно-частотная характеристика канала до решающего устройства (программа 12)");
    AlphaLine(text, pulse.Alpha());
    suite::SectionLines(text, section);
    text.Line("X(f) = G(f)·H кабеля(f)·K ку(f): спектр импульса на входе решающего устройства, X(0) = " +
              Num(atZero) + " В·мкс");
    text.Line();
    text.Header("i", {"f, МГц", "f/R", "H(f)", "|X(f)|/X(0)"});
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        // Kept in relative so the chart below plots exactly the values of the table's last column.
        relative[i] = std::abs(pulse.Spectrum(frequencies[i])) / atZero;
        text.Row(i + 1, {frequencies[i], frequencies[i] / rate,
                         model::RaisedCosineGain(frequencies[i], rate, pulse.Alpha()), relative[i]});
    }
    text.Line();
    text.Raw(
        TextChartText("График |X(f)|/X(0)", relative, {16, "0", Num(frequencies.back() / rate), "f/R", ""}));
    return text.Take();
}

std::string ChannelImpulseText(const suite::Section& section, const model::DecisionPulse& pulse) {
    const double period = section.Link.SymbolInterval();
    // 2·8·4 + 1 = 65 samples at T/4 steps from peak - 8T to peak + 8T, the extra one being the end
    // point.
    const int count = 2 * ChartSymbols * SamplesPerSymbol + 1;
    const std::vector<double> x =
        pulse.Grid(pulse.PeakTime() - ChartSymbols * period, SamplesPerSymbol, count);
    // The peak height scales the raised-cosine column, so both curves have the same height at u =
    // 0.
    const double peak = pulse.ValueBeforeTaps(pulse.PeakTime());
    PaneText text(static_cast<std::size_t>(count), 4);
    text.Title("Импульс на входе решающего устройства (программа 12)");
    AlphaLine(text, pulse.Alpha());
    suite::SectionLines(text, section);
    text.Line("Пик импульса в момент " + Num(pulse.PeakTime()) + " мкс, значение " + Num(peak) + " В");
    text.Line("Момент стробирования t_s = пик + epsilon·T = " + Num(pulse.SamplingTime()) +
              " мкс, h0 = x(t_s) = " + Num(pulse.H0()) + " В");
    const std::vector<double> isi = pulse.IsiSamples(ShownNeighbours);
    std::string samples = "Отсчеты x_n = x(t_s + nT), n = -" + std::to_string(ShownNeighbours) + " … " +
                          std::to_string(ShownNeighbours) + ", в долях h0:";
    text.Line(samples);
    std::string row;
    for (int n = -ShownNeighbours; n <= ShownNeighbours; ++n) {
        // isi holds 17 samples, n = -8…8 at index n + 8, each printed as a fraction of h0.
        row += " " + Num(isi[static_cast<std::size_t>(n + ShownNeighbours)] / pulse.H0());
        // Splits the samples into two lines: n = -8…0, nine values ending with the main sample,
        // then n = 1…8.
        if (n == 0 || n == ShownNeighbours) {
            text.Line(row);
            row.clear();
        }
    }
    text.Line("(отсчеты меньше 1e-6·h0 считаются равными 0)");
    text.Line();
    text.Header("N", {"(t-пик)/T", "t, мкс", "x(t), В", "p_alpha, В"});
    for (int m = 0; m < count; ++m) {
        // u = -8 + m/4 symbol intervals from the peak: m = 0 gives -8, m = 32 gives 0 and m = 64
        // gives 8.
        const double u = -ChartSymbols + static_cast<double>(m) / SamplesPerSymbol;
        text.Row(static_cast<std::size_t>(m + 1),
                 {u, pulse.PeakTime() + u * period, x[static_cast<std::size_t>(m)],
                  peak * model::RaisedCosinePulse(u, pulse.Alpha())});
    }
    text.Line("p_alpha: приподнятый косинус той же высоты, peak·p_alpha((t-пик)/T)");
    text.Line();
    text.Raw(TextChartText("График x(t), В", x, {16, "-8", "8", "(t-пик)/T", "В"}));
    return text.Take();
}

const CalculatorDescription& ChannelCalculator() {
    static const CalculatorDescription calculator{
        12,
        "quellin-channel",
        "канал до решающего устройства",
        "Канал до решающего устройства (программа 12 комплекса): целевая характеристика -\n"
        "приподнятый косинус с коэффициентом скругления alpha - и импульс, который участок\n"
        "в действительности дает на входе решающего устройства: импульс сигнала (14), кабель\n"
        "(11), корректор (13), рассчитанный на номинальную длину, с трансверсальной частью.\n"
        "Находит пик импульса, момент стробирования t_s = пик + epsilon·T, h0 = x(t_s) и\n"
        "отсчеты межсимвольной помехи x_n = x(t_s + nT).\n",
        &suite::ChannelInputLayout(),
        Reads,
        Writes,
        &Run,
    };
    return calculator;
}
