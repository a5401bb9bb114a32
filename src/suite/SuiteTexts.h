#pragma once
// The lines every calculator's texts share: the parameters of the section and of the
// impulse source they were computed from, with units, the noise's sweep and what its
// figure leaves out, the frequency grid of the medium's tables, and how a probability
// that is 0, or known only by a bound, is written.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calc/PaneText.h"
#include "calc/TextChart.h"
#include "model/ImpulseDistribution.h"
#include "suite/NoiseSweep.h"
#include "suite/SuiteInputs.h"

namespace suite {

// "Код линии …, U0 = … В, d = …, p = …" and the clock.
void SignalLines(PaneText& text, const model::SignalParameters& signal, double symbolRate);
// The cable as laid and the equaliser's nominal cable, taps and phase error.
void SectionLines(PaneText& text, const Section& section);

// The impulse source's amplitude law and sign, its rate and the moments of its
// amplitude: three lines after the line that gives its waveform.
void ImpulseSourceLines(PaneText& text, const model::ImpulseSource& source);
// The impulses' waveform, their source, the section and how they reach the decision
// device; `end` closes the last line ("," where a line on the equaliser follows).
void ImpulsePathLines(PaneText& text, const model::ImpulseSource& source, const Section& section,
                      std::string_view end);

// Why a calculator refuses a mark probability whose encoder chain degenerates:
// "<subject> кода … при вероятности единицы p = … <notComputed>: цепь Маркова …".
std::string DegenerateChainMessage(std::string_view subject, std::string_view notComputed,
                                   const model::SignalParameters& signal);

// "Коэффициенты скругления alpha_A = 0.00001 + (A-1)/s …": the rows of a sweep are those
// of the noise's chart.
void SweepLine(PaneText& text, const NoiseSweep& sweep);
// The one line on what the thermal noise figure σn leaves out (the pulse-shape
// correction, the mismatch of L and L_nom, the taps' |C|²), after every table that
// uses it.
void NoiseFigureLine(PaneText& text);

// The word that stands for log10 P = −∞ (P exactly 0) in the texts: "-inf" would
// read as a value that went wrong.
inline constexpr std::string_view MinusInfinityWord = "-беск.";
// A decimal logarithm as the texts write it: the suite's notation, or that word.
std::string Log10Text(double log10);

// A probability or density of the model as the texts write it: the number, or
// "<bound" where the computation could not resolve it (below its floor), the true
// value lying below the bound; a bound below the least double is "<1e-323" (its
// logarithm says how far below), a bound of 0 is 0.
std::string BoundedText(const model::BoundedValue& value);
// Its decimal logarithm the same way, "<-3.4e+07" for such a bound: MinusInfinityWord
// for an exact 0.
std::string BoundedLog10Text(const model::BoundedValue& value);

// The lines of the suite's text charts.
inline constexpr int ChartLevels = 20;

// The text chart of a sweep's values (value(row), in `unit`) over α: every
// ChartColumnStep-th row of the noise's sweep, as the noise's own chart thins its
// columns. The rows are those of the sweep, at least one; each has an Alpha.
template <class Row, class Value>
std::string SweepTextChart(const NoiseSweep& sweep, std::string_view title, const std::vector<Row>& rows,
                           std::string_view unit, Value value) {
    const auto every = static_cast<std::size_t>(std::max(1, sweep.Parameters.ChartColumnStep));
    std::vector<double> shown;
    std::size_t last = 0;
    for (std::size_t a = 0; a < rows.size(); a += every) {
        shown.push_back(value(rows[a]));
        last = a;
    }
    return TextChartText(title, shown,
                         {ChartLevels, Num(rows.front().Alpha), Num(rows[last].Alpha), "alpha", unit});
}

// «Максимальное значение <what>=<written(row)> (alpha = …)» and the minimum by
// value(row), each at the least roll-off that reaches it. At least one row.
template <class Row, class Value, class Written>
void SweepExtremeLines(PaneText& text, std::string_view what, const std::vector<Row>& rows, Value value,
                       Written written) {
    std::size_t lowest = 0, highest = 0;
    for (std::size_t a = 1; a < rows.size(); ++a) {
        if (value(rows[a]) < value(rows[lowest])) lowest = a;
        if (value(rows[a]) > value(rows[highest])) highest = a;
    }
    const auto line = [&](std::string_view label, std::size_t a) {
        text.Line(std::string(label) + " значение " + std::string(what) + "=" + written(rows[a]) +
                  " (alpha = " + Num(rows[a].Alpha) + ")");
    };
    line("Максимальное", highest);
    line("Минимальное", lowest);
}

// The same with the value written as Log10Text writes it, and the unit after it.
template <class Row, class Value>
void SweepExtremeLines(PaneText& text, std::string_view what, std::string_view unit,
                       const std::vector<Row>& rows, Value value) {
    SweepExtremeLines(text, what, rows, value, [&](const Row& r) {
        std::string written = Log10Text(value(r));
        if (!unit.empty()) written += " " + std::string(unit);
        return written;
    });
}

// f_i = (i − 1)/q·R, i = 1 … q: the frequencies of the medium's tables, MHz.
std::vector<double> MediumFrequencies(const MediumParameters& medium);

}  // namespace suite
