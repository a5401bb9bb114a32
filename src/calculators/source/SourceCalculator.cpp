/*
 * Calculator 10 reads the medium parameters and the impulse interference source, then writes two
 * texts. The first is a table and chart of the pulse u(t)/U over eight time constants. The second
 * is a table and chart of the pulse's spectrum magnitude at the frequencies of the medium's
 * response. Run builds both texts before handing them to ReplaceFiles and returns a short summary
 * naming the files written. SourceLines puts the same source description at the head of each text.
 */
#include "calculators/source/SourceCalculator.h"

#include <array>
#include <cmath>
#include <numbers>

#include "calc/PaneText.h"
#include "calc/TextChart.h"
#include "medium/MediumInputs.h"
#include "suite/SuiteTexts.h"
#include "textdata/SiblingFiles.h"
#include "textdata/Workspace.h"

namespace {

// u(t) over 0 … 8τ, five samples to the time constant.
constexpr int TimeConstants = 8;
// 8 × 5 + 1 = 41 samples, m = 0 … 40, so both ends t = 0 and t = 8τ are included at a step of
// 0.2τ.
constexpr int SamplesPerTimeConstant = 5;

std::string Run(Workspace& workspace) {
    const MediumParameters medium = ReadMediumParameters(workspace);
    const model::ImpulseSource source = suite::ReadImpulseSource(workspace);
    const std::array<FileContent, 2> files{{
        {std::string(files::InterferenceImpulse), SourceImpulseText(medium, source)},
        {std::string(files::InterferenceResponse), SourceSpectrumText(medium, source)},
    }};
    // Both texts are fully built before this call, so the two files are handed over together.
    workspace.ReplaceFiles(files);
    // The summary takes the names from `files`, so it always names exactly the files just passed
    // to ReplaceFiles.
    return "Импульсы помехи " + Num(source.Amplitude) + " В, tau = " + Num(source.TimeConstant) + " мкс, " +
           Num(source.RatePerSecond) + " в секунду\nЗаписаны " + files[0].Name + ", " + files[1].Name + "\n";
}

constexpr std::array<CalculatorFile, 1> Reads{{
    {MediumParameterFile, "скорость передачи R и число значений АЧХ q (участок кабеля, программа 11)"},
}};
constexpr std::array<CalculatorFile, 2> Writes{{
    {files::InterferenceImpulse,
     "импульс помехи u(t) на интервале 0 … 8 tau (Конфигурация → Помеха, нижнее поле)"},
    {files::InterferenceResponse,
     "спектр импульса помехи |Gu(f)|/Gu(0) на частотах АЧХ участка, моменты амплитуды (верхнее поле)"},
}};

void SourceLines(PaneText& text, const model::ImpulseSource& source) {
    text.Line("Импульс помехи на входе регенератора u(t) = A·exp(-t/tau), t >= 0, tau = " +
              Num(source.TimeConstant) + " мкс");
    suite::ImpulseSourceLines(text, source);
}

}  // namespace

std::string SourceImpulseText(const MediumParameters& medium, const model::ImpulseSource& source) {
    // One sample more than the intervals, so the last row lands on t = 8τ itself.
    const int count = TimeConstants * SamplesPerTimeConstant + 1;
    std::vector<double> values(static_cast<std::size_t>(count));
    PaneText text(static_cast<std::size_t>(count));
    text.Title("Импульс помехи (программа 10)");
    SourceLines(text, source);
    // With R in MHz, 1/R is in µs. For example, R = 2 and τ = 0.25 µs give T = 0.5 µs and τ/T =
    // 0.5.
    text.Line("Тактовый интервал T = " + Num(1 / medium.SymbolRate) +
              " мкс, tau/T = " + Num(source.TimeConstant * medium.SymbolRate));
    text.Line();
    text.Header("N", {"t/tau", "t, мкс", "u(t)/U"});
    for (int m = 0; m < count; ++m) {
        // u is the time in units of τ (m = 40 gives 8), and t converts it to µs for the model.
        const double u = static_cast<double>(m) / SamplesPerTimeConstant;
        const double t = u * source.TimeConstant;
        // Heights are divided by the amplitude, so the table and chart show the shape independent
        // of A.
        values[static_cast<std::size_t>(m)] = model::ImpulseWaveform(source, t) / source.Amplitude;
        text.Row(static_cast<std::size_t>(m + 1), {u, t, values[static_cast<std::size_t>(m)]});
    }
    text.Line();
    // The chart's axis is labelled from 0 to TimeConstants in t/tau, matching the 41 samples.
    text.Raw(TextChartText("График u(t)/U", values, {12, "0", std::to_string(TimeConstants), "t/tau", ""}));
    return text.Take();
}

std::string SourceSpectrumText(const MediumParameters& medium, const model::ImpulseSource& source) {
    const std::vector<double> frequencies = suite::MediumFrequencies(medium);
    const double tau = source.TimeConstant;
    std::vector<double> relative(frequencies.size());
    PaneText text(frequencies.size());
    text.Title("Спектр импульса помехи (программа 10)");
    SourceLines(text, source);
    // The −3 dB point is where 2πfτ = 1, where the magnitude is 1/√2. For example, τ = 1 µs gives
    // 0.159 MHz.
    text.Line(std::string("Gu(f) = A·tau/(1 + j·2·pi·f·tau), |Gu(f)|/Gu(0) = 1/sqrt(1 + (2·pi·f·tau)^2); -3 "
                          "дБ на частоте ") +
              "1/(2·pi·tau) = " + Num(1 / (2 * std::numbers::pi * tau)) + " МГц");
    text.Line();
    text.Header("i", {"f, МГц", "f/R", "|Gu(f)|/Gu(0)"});
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        // The value is taken as computed by the model. The formula in the text above describes it
        // but does not compute it.
        relative[i] = model::ImpulseSpectrumMagnitude(source, frequencies[i]);
        text.Row(i + 1, {frequencies[i], frequencies[i] / medium.SymbolRate, relative[i]});
    }
    text.Line();
    // The horizontal axis runs from 0 to the last frequency in units of R, so at least one
    // frequency is needed.
    text.Raw(TextChartText("График |Gu(f)|/Gu(0)", relative,
                           {16, "0", Num(frequencies.back() / medium.SymbolRate), "f/R", ""}));
    return text.Take();
}

const CalculatorDescription& SourceCalculator() {
    // The description is a function-local static, built on the first call; every call returns the
    // same object.
    static const CalculatorDescription calculator{
        10,
        "quellin-source",
        "источник импульсной помехи",
        "Источник импульсной помехи (программа 10 комплекса): поток Пуассона экспоненциальных\n"
        "импульсов u(t) = A·exp(-t/tau) на входе регенератора, с постоянной или\n"
        "экспоненциально распределенной амплитудой одного или случайного знака: форма\n"
        "импульса, его спектр и моменты амплитуды, из которых программы 1 и 3 считают\n"
        "помеху на входе решающего устройства.\n",
        &suite::SourceInputLayout(),
        Reads,
        Writes,
        &Run,
    };
    return calculator;
}
