/*
 * Calculator 13: from the section and the channel's roll-off it builds a DecisionPulse. It writes
 * two texts: the equaliser's frequency response, split into the analogue part E and the
 * transversal part C, and its impulse response with the tap values. Both texts are built before
 * ReplaceFiles is called, so a failure while building them leaves the files untouched. The summary
 * gives the nominal length, α and the gain at half the symbol rate in dB.
 */
#include "calculators/equaliser/EqualiserCalculator.h"

#include <array>
#include <cmath>

#include "calc/PaneText.h"
#include "calc/TextChart.h"
#include "medium/MediumInputs.h"
#include "suite/SuiteTexts.h"
#include "textdata/SiblingFiles.h"
#include "textdata/Workspace.h"

namespace {

// The impulse response over ±8 T, four samples to the symbol interval.
constexpr int ChartSymbols = 8;
constexpr int SamplesPerSymbol = 4;

std::string Run(Workspace& workspace) {
    const suite::Section section = suite::ReadSection(workspace);
    const double alpha = suite::ReadRollOff(workspace);
    const model::DecisionPulse pulse(section.Link, alpha);
    const std::array<FileContent, 2> files{{
        {std::string(files::AmplifierResponse), EqualiserResponseText(section, pulse)},
        {std::string(files::AmplifierImpulse), EqualiserImpulseText(section, pulse)},
    }};
    workspace.ReplaceFiles(files);
    // Half the symbol rate; the gain there is 20·log10 of the magnitude of pulse.Equaliser, so a
    // magnitude of 10 reads 20 dB.
    const double nyquist = section.Medium.SymbolRate / 2;
    return "Корректор для L ном = " + Num(section.Equaliser.NominalLength) + " км, alpha = " + Num(alpha) +
           ": усиление на полутактовой частоте " + Num(20 * std::log10(std::abs(pulse.Equaliser(nyquist)))) +
           " дБ\nЗаписаны " + files[0].Name + ", " + files[1].Name + "\n";
}

constexpr std::array<CalculatorFile, 3> Reads{{
    {MediumParameterFile, "участок кабеля (программа 11)"},
    {suite::ChannelInputFile, "коэффициент скругления канала (программа 12)"},
    {suite::SignalInputFile, "форма сигнала (программа 14)"},
}};
constexpr std::array<CalculatorFile, 2> Writes{{
    {files::AmplifierResponse,
     "АЧХ корректора |K ку(f)| и ФЧХ аналоговой части на частотах АЧХ участка (Конфигурация → КУ, верхнее "
     "поле)"},
    {files::AmplifierImpulse,
     "импульсная характеристика корректора e(t) и отводы трансверсальной части (нижнее поле)"},
}};

// Shared by both texts, so each states the same formulas before the section lines.
void EqualiserLines(PaneText& text, const suite::Section& section, double alpha) {
    text.Line("Аналоговая часть: E(f) = H(f)/(sinc(f·d·T)·H ном(f)), H(f) - приподнятый косинус, alpha = " +
              Num(alpha) + ",");
    text.Line("H ном(f) = exp(-k ном·sqrt(j·2·pi·f)) - кабель номинальной длины; трансверсальная часть");
    text.Line("C(f) = сумма c_k·exp(-j·2·pi·f·k·T), отводы по критерию нулевой межсимвольной помехи");
    suite::SectionLines(text, section);
}

}  // namespace

std::string EqualiserResponseText(const suite::Section& section, const model::DecisionPulse& pulse) {
    const std::vector<double> frequencies = suite::MediumFrequencies(section.Medium);
    const double rate = section.Medium.SymbolRate;
    std::vector<double> gains(frequencies.size());
    std::array<double, 6> row{};
    // One six-value array is refilled for each frequency and passed as a span; its size also sets
    // the reservation for six columns.
    PaneText text(frequencies.size(), row.size());
    text.Title("Амплитудно-частотная характеристика корректирующего усилителя (программа 13)");
    EqualiserLines(text, section, pulse.Alpha());
    text.Line();
    text.Header("i", {"f, МГц", "f/R", "|E(f)|", "arg E, рад", "|C(f)|", "|E·C|"});
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        const double f = frequencies[i];
        const model::Complex analogue = pulse.AnalogueEqualiser(f);
        // |E·C| goes both to the last column and to the chart, so the two show the same values.
        gains[i] = std::abs(analogue * pulse.Transversal(f));
        row = {f, f / rate, std::abs(analogue), std::arg(analogue), std::abs(pulse.Transversal(f)), gains[i]};
        text.Row(i + 1, row);
    }
    text.Line();
    text.Raw(
        TextChartText("График |E(f)·C(f)|", gains, {16, "0", Num(frequencies.back() / rate), "f/R", ""}));
    return text.Take();
}

std::string EqualiserImpulseText(const suite::Section& section, const model::DecisionPulse& pulse) {
    const double period = section.Link.SymbolInterval();
    const int count = 2 * ChartSymbols * SamplesPerSymbol + 1;
    // This grid starts at -8T, not around a peak, so the time column is u·T alone.
    const std::vector<double> e = pulse.EqualiserGrid(-ChartSymbols * period, SamplesPerSymbol, count);
    // The default of three columns matches the three values of each row.
    PaneText text(static_cast<std::size_t>(count));
    text.Title("Импульсная характеристика корректирующего усилителя (программа 13)");
    EqualiserLines(text, section, pulse.Alpha());
    const std::vector<double>& taps = pulse.Taps();
    // An empty tap list is reported as C(f) = 1.
    if (taps.empty()) {
        text.Line("Трансверсальной части нет: C(f) = 1");
    } else {
        // Taps are read as centred on k = 0: with five taps half is 2, and k = -2…2 reads indices
        // 0…4.
        const int half = static_cast<int>(taps.size() / 2);
        text.Line("Отводы трансверсальной части c_k, k = -" + std::to_string(half) + " … " +
                  std::to_string(half) + ":");
        for (int k = -half; k <= half; ++k)
            text.Line("  c(" + std::to_string(k) + ") = " + Num(taps[static_cast<std::size_t>(k + half)]));
    }
    text.Line();
    text.Header("N", {"t/T", "t, мкс", "e(t), 1/мкс"});
    for (int m = 0; m < count; ++m) {
        // u = -8 + m/4: over the 65 samples, m = 0 gives -8, m = 32 gives 0 and m = 64 gives 8.
        const double u = -ChartSymbols + static_cast<double>(m) / SamplesPerSymbol;
        text.Row(static_cast<std::size_t>(m + 1), {u, u * period, e[static_cast<std::size_t>(m)]});
    }
    text.Line();
    // The chart uses the same 65 samples as the table, with its level step in 1/мкс.
    text.Raw(TextChartText("График e(t), 1/мкс", e, {16, "-8", "8", "t/T", "1/мкс"}));
    return text.Take();
}

const CalculatorDescription& EqualiserCalculator() {
    static const CalculatorDescription calculator{
        13,
        "quellin-equaliser",
        "корректирующий усилитель",
        "Корректирующий усилитель (программа 13 комплекса): аналоговая часть, построенная для\n"
        "кабеля номинальной длины, превращает импульс, который дает такой кабель, в\n"
        "приподнятый косинус с коэффициентом скругления канала (12): E(f) =\n"
        "H(f)/(sinc(f·d·T)·H ном(f)); трансверсальная часть на N отводов с шагом T\n"
        "обнуляет межсимвольную помеху в N ближайших моментах стробирования для\n"
        "действительного кабеля. Выводит АЧХ и ФЧХ, импульсную характеристику и отводы.\n",
        &suite::EqualiserInputLayout(),
        Reads,
        Writes,
        &Run,
    };
    return calculator;
}
