/*
 * Builds calculator 1's five texts from the SweepRows: chart data of sigma_imp, a table, a text
 * graph, and the two button texts. Every voltage is stored in volts in the rows and is multiplied
 * by Inputs::Scale only when printed, so comparisons and extremes work on the unscaled values.
 * Shared helpers write the lines that explain the path of the interference, its mean, and how P_e
 * was found. The table and the two button texts use these helpers in the same order. Each button
 * text then adds its own columns, a chart and the extremes.
 */
#include "calculators/impulse/ImpulseTexts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "calc/ChartData.h"
#include "calc/PaneText.h"
#include "calc/TextChart.h"
#include "suite/SuiteTexts.h"
#include "textdata/SiblingFiles.h"

namespace impulsecalc {

namespace {

// Every code other than polar NRZ is treated as three-level, with thresholds at ±h0/2. Polar NRZ
// uses the single threshold 0.
bool Ternary(const Inputs& in) { return in.Section.Signal.Code != model::LineCode::PolarNrz; }

std::string ThresholdsText(const Inputs& in) {
    return Ternary(in) ? "пороги +h0/2 и -h0/2 (троичный код: уровни -h0, 0, +h0)"
                       : "порог 0 (двуполярный NRZ: уровни -h0 и +h0)";
}

// The source, the section and the way from one to the other.
void InterferenceLines(PaneText& text, const Inputs& in) {
    // The trailing "," is the separator handed to the shared path lines. The density calculator
    // passes "" in the same place.
    suite::ImpulsePathLines(text, in.Source, in.Section, ",");
    text.Line(
        "e_alpha и c - импульсные характеристики аналоговой части корректора (alpha развертки) и его "
        "отводов;");
    text.Line(
        "по теореме Кэмпбелла sigma_imp^2 = nu·E[A^2]·интеграл y(t)^2 dt = nu·E[A^2]·2·интеграл "
        "|Gu(f)·E_alpha(f)·C(f)/A|^2 df");
}

// The mean the interference adds to every sample: 0 for a random sign.
void MeanLine(PaneText& text, const Inputs& in, const std::vector<SweepRow>& rows) {
    // A random sign gives zero mean, so no range is computed. Otherwise the mean shift's minimum
    // and maximum over the sweep are printed, as a single value when they are equal.
    if (in.Source.Polarity == model::ImpulsePolarity::RandomSign) {
        text.Line("Среднее значение помехи 0: знак импульсов случайный");
        return;
    }
    const auto [low, high] =
        std::minmax_element(rows.begin(), rows.end(),
                            [](const SweepRow& a, const SweepRow& b) { return a.MeanShift < b.MeanShift; });
    // Equality is tested on the unscaled volts. For example, every row at 1e-7 V with Scale 1e6
    // prints "= 0.1 … при всех alpha".
    const std::string value = low->MeanShift == high->MeanShift
                                  ? "= " + Num(low->MeanShift * in.Scale) + " " + in.Unit + " при всех alpha"
                                  : "от " + Num(low->MeanShift * in.Scale) + " до " +
                                        Num(high->MeanShift * in.Scale) + " " + in.Unit;
    text.Line("Среднее значение (сдвиг) помехи потока одного знака nu·E[A]·tau·E(0) " + value +
              "; sigma_imp - СКО относительно него");
}

void ProbabilityLines(PaneText& text, const Inputs& in, bool withNoise) {
    text.Line(
        std::string("P_e - вероятность ошибки решения по точному закону ") +
        (withNoise
             ? "суммы импульсной помехи и гауссова теплового шума sigma_n (не по гауссову закону с sigma)"
             : "импульсной помехи одной, без теплового шума") +
        "; h0 - отсчет импульса в момент стробирования; " + ThresholdsText(in));
    // The lattice size and the y(t) step printed here come from the same constants RowAt uses,
    // SweepCells and SweepGrid, so the text stays in step with the calculation.
    text.Line("Закон помехи при каждом alpha - на решетке " + std::to_string(SweepCells) +
              " ячеек по отсчетам y(t) с шагом 1/(" + std::to_string(2 * SweepGrid.Oversampling) +
              "·B), B = (1 + alpha)·R/2: P_e с точностью около 1e-3 от величины (при постоянной амплитуде "
              "импульсов - около 5e-3)");
    text.Line(
        "\"<x\" - P_e ниже порога, который различает закон (около 1e-13 от наибольшей ячейки решетки): P_e "
        "меньше x (граница Чернова или остаток хвоста), log10 P_e рядом - меньше логарифма границы;");
    text.Line(
        "граница меньше наименьшего числа double записана как \"<1e-323\", ее логарифм рядом; P_e = 0 и "
        "log10 P_e = " +
        std::string(suite::MinusInfinityWord) + ": ошибка невозможна");
}

// Formats the given values, then appends P_e and its log10. A row therefore has two more cells
// than values: 3 + 2 = 5 for ImpulseGainText and 5 + 2 = 7 for ImpulseNoiseGainText, matching each
// PaneText column count and header.
std::vector<std::string> Cells(std::initializer_list<double> values, const model::BoundedValue& probability) {
    std::vector<std::string> cells;
    for (const double value : values) cells.push_back(Num(value));
    cells.push_back(suite::BoundedText(probability));
    cells.push_back(suite::BoundedLog10Text(probability));
    return cells;
}

// The sweep's chart in the result unit.
std::string SweepChart(const Inputs& in, std::string_view title, const std::vector<SweepRow>& rows,
                       const std::function<double(const SweepRow&)>& value) {
    return suite::SweepTextChart(*in.Sweep, title, rows, in.Unit,
                                 [&](const SweepRow& r) { return value(r) * in.Scale; });
}

// The extremes are chosen on the unscaled value, and only their printed form is multiplied by
// Scale and followed by the unit.
void DeviationExtremes(PaneText& text, const Inputs& in, const std::vector<SweepRow>& rows,
                       std::string_view what, const std::function<double(const SweepRow&)>& value) {
    suite::SweepExtremeLines(text, what, rows, value,
                             [&](const SweepRow& r) { return Num(value(r) * in.Scale) + " " + in.Unit; });
}

// Rows are ranked by log10 P_e rather than by the value. This keeps bounded results, printed as
// "<x", comparable through their logarithm.
void ProbabilityExtremes(PaneText& text, const std::vector<SweepRow>& rows,
                         model::BoundedValue SweepRow::*field) {
    suite::SweepExtremeLines(
        text, "P_e", rows, [field](const SweepRow& r) { return (r.*field).Log10; },
        [field](const SweepRow& r) {
            return suite::BoundedText(r.*field) + ", log10 P_e=" + suite::BoundedLog10Text(r.*field);
        });
}

// The noise and the interference add in variance. std::hypot forms sqrt(n² + i²) without squaring
// overflow or underflow, so 3 and 4 give 5.
double Total(const SweepRow& r) { return std::hypot(r.NoiseDeviation, r.Deviation); }

}  // namespace

// The x step is the sweep's CanvasScaleX, so this chart lines up with the noise chart over the
// same roll-offs.
std::string ChartText(const Inputs& in, const std::vector<SweepRow>& rows) {
    std::vector<double> values(rows.size());
    for (std::size_t a = 0; a < rows.size(); ++a) values[a] = rows[a].Deviation * in.Scale;
    return CurveChartData(files::InterferenceChart, in.Sweep->Parameters.CanvasScaleX, values);
}

std::string TableText(const Inputs& in, const std::vector<SweepRow>& rows) {
    // Two columns, matching the header's alpha and sigma_imp. Rows are numbered from 1.
    PaneText text(rows.size(), 2);
    text.Title("СКО импульсной помехи на входе решающего устройства (программа 1)");
    InterferenceLines(text, in);
    MeanLine(text, in, rows);
    suite::SweepLine(text, *in.Sweep);
    text.Line();
    text.Line("sigma_imp - в " + in.Unit);
    text.Header("A", {"alpha", "sigma_imp"});
    for (std::size_t a = 0; a < rows.size(); ++a)
        text.Row(a + 1, {rows[a].Alpha, rows[a].Deviation * in.Scale});
    text.Line();
    DeviationExtremes(text, in, rows, "sigma_imp", [](const SweepRow& r) { return r.Deviation; });
    return text.Take();
}

// The same curve as the table's, drawn as a text chart on its own.
std::string GraphText(const Inputs& in, const std::vector<SweepRow>& rows) {
    return SweepChart(
        in, "График СКО импульсной помехи на входе решающего устройства sigma_imp(alpha), " + in.Unit, rows,
        [](const SweepRow& r) { return r.Deviation; });
}

// The "Gд имп" text uses the noise-free probability (Alone) throughout: in the cells, in the
// explanation (withNoise false) and in the extremes.
std::string ImpulseGainText(const Inputs& in, const std::vector<SweepRow>& rows) {
    const double u = in.Scale;
    PaneText text(rows.size(), 5);
    text.Title("Импульсная помеха на входе решающего устройства по коэффициенту скругления (программа 1)");
    text.Line("Кнопка «Gд имп»: СКО импульсной помехи и вероятность ошибки от нее одной");
    InterferenceLines(text, in);
    MeanLine(text, in, rows);
    suite::SweepLine(text, *in.Sweep);
    ProbabilityLines(text, in, false);
    text.Line();
    text.Line("h0 и sigma_imp - в " + in.Unit);
    text.Header("A", {"alpha", "h0", "sigma_imp", "P_e", "log10 P_e"});
    for (std::size_t a = 0; a < rows.size(); ++a) {
        const SweepRow& r = rows[a];
        text.TextRow(a + 1, Cells({r.Alpha, r.H0 * u, r.Deviation * u}, r.Alone));
    }
    text.Line();
    text.Raw(SweepChart(in, "График sigma_imp(alpha), " + in.Unit, rows,
                        [](const SweepRow& r) { return r.Deviation; }));
    text.Line();
    DeviationExtremes(text, in, rows, "sigma_imp", [](const SweepRow& r) { return r.Deviation; });
    ProbabilityExtremes(text, rows, &SweepRow::Alone);
    return text.Take();
}

// The "Gш ку имп" text uses Noisy. Its chart and deviation extremes are of the total sigma from
// Total, not of sigma_imp alone.
std::string ImpulseNoiseGainText(const Inputs& in, const std::vector<SweepRow>& rows) {
    const double u = in.Scale;
    PaneText text(rows.size(), 7);
    text.Title("Тепловой шум и импульсная помеха вместе на входе решающего устройства (программа 1)");
    text.Line("Кнопка «Gш ку имп»: СКО суммарной помехи и вероятность ошибки от шума и импульсной помехи");
    InterferenceLines(text, in);
    MeanLine(text, in, rows);
    suite::SweepLine(text, *in.Sweep);
    text.Line("sigma_n - СКО теплового шума из output_app_2_cdn.txt (расчет шума, значение A)");
    suite::NoiseFigureLine(text);
    text.Line("sigma = sqrt(sigma_n^2 + sigma_imp^2) - СКО суммарной помехи");
    ProbabilityLines(text, in, true);
    text.Line();
    text.Line("h0, sigma_n, sigma_imp и sigma - в " + in.Unit);
    text.Header("A", {"alpha", "h0", "sigma_n", "sigma_imp", "sigma", "P_e", "log10 P_e"});
    for (std::size_t a = 0; a < rows.size(); ++a) {
        const SweepRow& r = rows[a];
        text.TextRow(
            a + 1, Cells({r.Alpha, r.H0 * u, r.NoiseDeviation * u, r.Deviation * u, Total(r) * u}, r.Noisy));
    }
    text.Line();
    text.Raw(SweepChart(in, "График sigma(alpha) = sqrt(sigma_n^2 + sigma_imp^2), " + in.Unit, rows, Total));
    text.Line();
    DeviationExtremes(text, in, rows, "sigma", Total);
    ProbabilityExtremes(text, rows, &SweepRow::Noisy);
    return text.Take();
}

}  // namespace impulsecalc
