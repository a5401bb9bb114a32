/*
 * Calculator 14 writes the rectangular line-code pulse and its spectrum to two files. Run reads
 * the medium parameters (symbol rate R, frequency set) and the signal parameters, builds both
 * texts, replaces both files in one call, and returns a summary. SignalImpulseText samples g(t)
 * over ±T at twenty points per symbol for a table and a chart. SignalSpectrumText evaluates
 * |G(f)|/G(0) at the medium's frequencies and adds the code's symbol statistics from its Markov
 * chain. SignalCalculator registers Run together with the files it reads and writes.
 */
#include "calculators/signal/SignalCalculator.h"

#include <array>
#include <cmath>

#include "calc/PaneText.h"
#include "calc/TextChart.h"
#include "medium/MediumInputs.h"
#include "model/LineCode.h"
#include "suite/SuiteTexts.h"
#include "textdata/SiblingFiles.h"
#include "textdata/Workspace.h"

namespace {

// The pulse over ±T, twenty samples to the symbol interval.
constexpr int SamplesPerSymbol = 20;

std::string Run(Workspace& workspace) {
    const MediumParameters medium = ReadMediumParameters(workspace);
    const model::SignalParameters signal = suite::ReadSignal(workspace);
    const std::array<FileContent, 2> files{{
        {std::string(files::SignalImpulse), SignalImpulseText(medium, signal)},
        {std::string(files::SignalResponse), SignalSpectrumText(medium, signal)},
    }};
    // Both texts are built before this call, so if either builder throws, neither file is
    // replaced.
    workspace.ReplaceFiles(files);
    // R is taken in MHz, so d/R is in µs and R/d is in MHz. For example, R = 2.048 and d = 0.5
    // give d·T ≈ 0.244 µs and a first spectral null at 4.096 MHz.
    return "Импульс " + std::string(suite::LineCodeName(signal.Code)) + ": U0 = " + Num(signal.Amplitude) +
           " В, d·T = " + Num(signal.DutyCycle / medium.SymbolRate) + " мкс, первый нуль спектра " +
           Num(medium.SymbolRate / signal.DutyCycle) + " МГц\nЗаписаны " + files[0].Name + ", " +
           files[1].Name + "\n";
}

constexpr std::array<CalculatorFile, 1> Reads{{
    {MediumParameterFile, "скорость передачи R и число значений АЧХ q (участок кабеля, программа 11)"},
}};
constexpr std::array<CalculatorFile, 2> Writes{{
    {files::SignalImpulse,
     "форма импульса g(t) на интервале ±T (Конфигурация → Форма сигнала, верхнее поле)"},
    {files::SignalResponse,
     "спектр импульса |G(f)|/G(0) на частотах АЧХ участка и статистика символов кода (нижнее поле)"},
}};

}  // namespace

std::string SignalImpulseText(const MediumParameters& medium, const model::SignalParameters& signal) {
    const double period = 1 / medium.SymbolRate;
    // 41 samples cover t/T from −1 to +1, with both ends included.
    const int count = 2 * SamplesPerSymbol + 1;
    std::vector<double> values(static_cast<std::size_t>(count));
    PaneText text(static_cast<std::size_t>(count));
    text.Title("Форма импульса линейного сигнала (программа 14)");
    suite::SignalLines(text, signal, medium.SymbolRate);
    text.Line("g(t) = U0 при |t| < d·T/2, U0/2 на краях, 0 вне: импульс длится " +
              Num(signal.DutyCycle * period) + " мкс");
    text.Line();
    text.Header("N", {"t/T", "t, мкс", "g(t), В"});
    for (int m = 0; m < count; ++m) {
        // m = 0 gives t/T = −1, m = 20 gives 0, and m = 40 gives +1.
        const double u = -1 + static_cast<double>(m) / SamplesPerSymbol;
        const double value = model::PulseValue(signal, period, u * period);
        values[static_cast<std::size_t>(m)] = value;
        text.Row(static_cast<std::size_t>(m + 1), {u, u * period, value});
    }
    text.Line();
    text.Raw(TextChartText("График импульса g(t), В", values, {12, "-1", "1", "t/T", "В"}));
    return text.Take();
}

std::string SignalSpectrumText(const MediumParameters& medium, const model::SignalParameters& signal) {
    const double period = 1 / medium.SymbolRate;
    const std::vector<double> frequencies = suite::MediumFrequencies(medium);
    // Every spectrum value is divided by G(0), so the table and chart start at 1 at f = 0.
    const double atZero = model::PulseSpectrum(signal, period, 0);
    std::vector<double> relative(frequencies.size());
    PaneText text(frequencies.size());
    text.Title("Амплитудный спектр импульса линейного сигнала (программа 14)");
    suite::SignalLines(text, signal, medium.SymbolRate);
    text.Line("G(f) = U0·d·T·sinc(f·d·T), G(0) = " + Num(atZero) +
              " В·мкс; нули спектра на частотах k/(d·T), первый " +
              Num(medium.SymbolRate / signal.DutyCycle) + " МГц");

    const model::SymbolChain chain = model::MakeSymbolChain(signal.Code, signal.MarkProbability);
    const model::LevelProbabilities law = model::SymbolLevelProbabilities(chain);
    // Only lags 0 and 1 are printed, so the correlation is requested up to lag 1.
    const std::vector<double> r = model::SymbolCorrelations(chain, 1);
    text.Line("Символы кода: уровни -1, 0, +1 с вероятностями " + Num(law.Minus) + ", " + Num(law.Zero) +
              ", " + Num(law.Plus) + "; среднее " + Num(model::SymbolMean(chain)));
    text.Line("Корреляция символов: R_a(0) = " + Num(r[0]) + ", R_a(±1) = " + Num(r[1]));
    text.Line();
    text.Header("i", {"f, МГц", "f/R", "|G(f)|/G(0)"});
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        // The magnitude is taken because the sinc changes sign between nulls, and the table and
        // chart show |G(f)|.
        relative[i] = std::fabs(model::PulseSpectrum(signal, period, frequencies[i])) / atZero;
        text.Row(i + 1, {frequencies[i], frequencies[i] / medium.SymbolRate, relative[i]});
    }
    text.Line();
    // The chart's right-hand label is the last frequency over R, so the frequency set must not be
    // empty.
    const std::string last = Num(frequencies.back() / medium.SymbolRate);
    text.Raw(TextChartText("График |G(f)|/G(0)", relative, {16, "0", last, "f/R", ""}));
    return text.Take();
}

const CalculatorDescription& SignalCalculator() {
    // The description is a function-local static, built once on the first call and returned by
    // reference after that.
    static const CalculatorDescription calculator{
        14,
        "quellin-signal",
        "форма сигнала",
        "Форма сигнала (программа 14 комплекса): прямоугольный импульс линейного кода\n"
        "g(t) высотой U0 и длительностью d·T (G.703 для E1: 2,37 В на коаксиальной паре,\n"
        "d = 0,5), его спектр G(f) = U0·d·T·sinc(f·d·T) и статистика символов кода\n"
        "(AMI, HDB3 или двуполярный NRZ) при вероятности единицы p.\n",
        &suite::SignalInputLayout(),
        Reads,
        Writes,
        &Run,
    };
    return calculator;
}
