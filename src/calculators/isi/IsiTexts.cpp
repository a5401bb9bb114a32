/*
 * Turns what calculator 6 computed into its five texts: the chart data, table pane and text graph
 * of the interference density at the channel's roll-off, and the two sweep tables for the buttons.
 * Every value held in volts is multiplied by in.Unit.Scale, and every density in 1/V is divided by
 * it, so the texts read in the result unit. The helpers in the unnamed namespace are shared by the
 * texts. Ternary picks the thresholds. ByGrid, ProbabilityText and GridRowsLine mark probabilities
 * that came from the grid. InterferenceLines gives the common heading. The sweep texts read the
 * same SweepRow vector, one through Alone and the other through Noisy.
 */
#include "calculators/isi/IsiTexts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <span>

#include "calc/ChartData.h"
#include "calc/PaneText.h"
#include "calc/TextChart.h"
#include "suite/SuiteTexts.h"
#include "textdata/SiblingFiles.h"

namespace isicalc {

using suite::Log10Text;
using suite::MinusInfinityWord;

namespace {

using suite::ChartLevels;

// Every code other than polar NRZ is taken as ternary, with levels -1, 0 and +1 and two thresholds
// at ±h0/2; polar NRZ has the one threshold 0.
bool Ternary(const Inputs& in) { return in.Section.Signal.Code != model::LineCode::PolarNrz; }

// A probability is a sum of parts, each found by its own method. One grid part is enough to lower
// the stated accuracy of the whole figure.
bool ByGrid(const model::IsiErrorProbability& p) {
    return std::any_of(p.Parts.begin(), p.Parts.end(), [](const model::IsiErrorPart& part) {
        return part.Method == model::IsiErrorMethod::Grid;
    });
}

// "P_e = …, log10 P_e = …" with what a reader needs to trust the figure.
std::string ProbabilityText(const model::IsiErrorProbability& p) {
    // An infinite log10 is tested first, so that an error that cannot happen is not reported as a
    // value too small for a double.
    if (std::isinf(p.Log10))
        return "P_e = 0, log10 P_e = " + std::string(MinusInfinityWord) + " (ошибка невозможна)";
    std::string text = "P_e = " + Num(p.Probability) + ", log10 P_e = " + Num(p.Log10);
    // Probability 0 with a finite Log10 means the value underflowed double while its logarithm was
    // kept; Log10 then carries the figure.
    if (p.Probability == 0) text += " (P_e меньше наименьшего числа double и записана как 0)";
    // A grid result also reports the bounds Log10Lower and Log10Upper, which the model guarantees
    // to enclose log10 P_e.
    if (ByGrid(p))
        text += "; найдена по сетке, с точностью около 1e-3 от величины (log10 P_e заведомо от " +
                Num(p.Log10Lower) + " до " + Num(p.Log10Upper) + ")";
    return text;
}

// The threshold is written in the result unit: h0 = 0.5 V with Scale 1e6 gives "±250000" followed
// by the unit's name.
std::string Thresholds(const Inputs& in, double h0) {
    const double u = in.Unit.Scale;
    return Ternary(in) ? "пороги решения +h0/2 и -h0/2 = ±" + Num(h0 / 2 * u) + " " + in.Unit.Name +
                             " (троичный код: уровни -1, 0, +1)"
                       : std::string("порог решения 0 (двуполярный NRZ: уровни -1 и +1)");
}

// What every text says of the section and of the interference it counts.
void InterferenceLines(PaneText& text, const Inputs& in) {
    // The three lines after the section's own lines define I, its samples x_n and the Markov law.
    // Each of the three panes that call this shows them the same way.
    suite::SectionLines(text, in.Section);
    text.Line("Межсимвольная помеха I = сумма a_(k-n)·x_n по 0 < |n| <= S, S = " +
              std::to_string(in.Parameters.Span) +
              " соседних символов с каждой стороны; x_n = x(t_s + nT) -");
    text.Line(
        "отсчеты импульса на входе решающего устройства (меньше 1e-6·h0 считаются равными 0); закон I "
        "точный,");
    text.Line("по цепи Маркова кодера: символы a = -1, 0, +1 с их зависимостью, вероятность единицы p = " +
              Num(in.Section.Signal.MarkProbability));
}

// Explains how the two probability columns of a sweep table read together: P_e underflows to 0
// while log10 P_e stays exact.
void ProbabilityColumnsLine(PaneText& text) {
    text.Line(
        "P_e меньше 1e-308 записана как 0, log10 P_e рядом - ее точное значение; P_e = 0 и log10 P_e = " +
        std::string(MinusInfinityWord) + " (минус бесконечность): ошибка невозможна");
}

// "A = 1 … 22" of the rows whose probability came from the grid, if any.
void GridRowsLine(PaneText& text, const std::vector<SweepRow>& rows,
                  const std::function<const model::IsiErrorProbability&(const SweepRow&)>& of) {
    // Consecutive grid rows are shown as runs "first … last" with 1-based row numbers. With grid
    // rows at indices 0, 1, 2 and 6, index 0 opens "1", index 2 closes " … 3", and index 6 is both
    // first and last, giving ", 7". The result is "1 … 3, 7".
    std::string list;
    std::size_t count = 0;
    for (std::size_t a = 0; a < rows.size(); ++a) {
        if (!ByGrid(of(rows[a]))) continue;
        ++count;
        // The neighbours are tested with the same accessor `of`, so runs are found by the same
        // probability that the table shows.
        const bool first = a == 0 || !ByGrid(of(rows[a - 1]));
        const bool last = a + 1 == rows.size() || !ByGrid(of(rows[a + 1]));
        if (first) list += (list.empty() ? "" : ", ") + std::to_string(a + 1);
        if (last && !first) list += " … " + std::to_string(a + 1);
    }
    // No line at all when no row used the grid.
    if (count == 0) return;
    text.Line("В строках A = " + list +
              " глаз закрыт помехой и P_e найдена по сетке: с точностью около 1e-2 от величины");
}

// The symbols of an extreme, earliest first, the decided one in brackets: "0+-[+]0-0".
std::string Sequence(const std::vector<int>& symbols) {
    // With an odd count of symbols, such as 7 for S = 3, size/2 = 3 is the middle position, the
    // decided symbol a_k.
    const std::size_t centre = symbols.size() / 2;
    std::string text;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const char c = symbols[i] > 0 ? '+' : symbols[i] < 0 ? '-' : '0';
        if (i == centre) {
            text += '[';
            text += c;
            text += ']';
        } else {
            text += c;
        }
    }
    return text;
}

std::string LevelName(int level) { return level > 0 ? "+1" : level < 0 ? "-1" : "0"; }

}  // namespace

// The density is divided by Scale to go from 1/V to 1/unit: 2 per V with Scale 1e6 becomes 2e-6
// per unit.
std::string DensityChartText(const Inputs& in, const DensityCase& d) {
    std::vector<double> w(d.Density.Density.size());
    for (std::size_t j = 0; j < w.size(); ++j) w[j] = d.Density.Density[j] / in.Unit.Scale;
    return CurveChartData(files::IsiDensityChart, CurveStep(w.size()), w);
}

std::string DensityTableText(const Inputs& in, const DensityCase& d) {
    const model::IsiSummary& s = d.Summary;
    const double u = in.Unit.Scale;
    const std::string& unit = in.Unit.Name;
    const double h0 = s.H0;
    const int span = s.Span;
    const std::size_t m = d.Density.Density.size();
    // The row count matches the two tables below, 2S+1 sample rows plus M density rows. Three is
    // the widest header used (n, x_n, x_n/h0).
    PaneText text(m + d.Samples.size(), 3);
    text.Title("Плотность вероятности межсимвольной помехи на входе решающего устройства (программа 6)");
    text.Line("Коэффициент скругления канала Найквиста alpha = " + Num(d.Alpha) + " (input_app_12.txt)");
    InterferenceLines(text, in);
    text.Line("Момент стробирования t_s = " + Num(d.SamplingTime) + " мкс, h0 = x(t_s) = " + Num(h0) +
              " В = " + Num(h0 * u) + " " + unit + "; " + Thresholds(in, h0));
    text.Line();

    text.Line("Отсчеты импульса x_n в моменты решения соседних символов (x_0 = h0), x_n в " + unit);
    text.Header("k", {"n", "x_n", "x_n/h0"});
    // Samples hold x_{-S} … x_S, so sample n sits at index n+S and its row number is n+S+1. For S
    // = 2, n = -2 is index 0 and row 1.
    for (int n = -span; n <= span; ++n) {
        const double x = d.Samples[static_cast<std::size_t>(n + span)];
        text.Row(static_cast<std::size_t>(n + span + 1), {static_cast<double>(n), x * u, x / h0});
    }
    text.Line();

    // D = 0 means the interference never departs from 0, which happens only when every off-centre
    // sample is 0.
    if (s.PeakDistortion == 0) text.Line("Межсимвольной помехи нет: все x_n при n != 0 равны 0, I = 0");
    text.Line("Среднее значение помехи E[I] = E[a]·сумма x_n = " + Num(s.Mean * u) + " " + unit +
              (Ternary(in) ? " (у AMI и HDB3 E[a] = 0)" : ""));
    text.Line("СКО помехи относительно среднего sigma_ISI = " + Num(s.Deviation * u) + " " + unit + " (" +
              Num(s.Deviation / h0) + "·h0)");
    text.Line("Пиковое значение помехи D = max |I| = " + Num(s.PeakDistortion * u) + " " + unit + " (" +
              Num(s.PeakDistortion / h0) + "·h0)");
    text.Line("Крайние значения I при решаемом символе a_k; последовательности, на которых они достигаются:");
    text.Line("символы a_(k-" + std::to_string(span) + ") … a_(k+" + std::to_string(span) +
              ") по времени, a_k в скобках; log10 P - вероятность этого значения I при данном a_k");
    for (const model::IsiLevel& level : s.Levels) {
        text.Line("a_k = " + LevelName(level.Level) + " (вероятность " + Num(level.Probability) + "): I от " +
                  Num(level.Min.Isi * u) + " до " + Num(level.Max.Isi * u) + " " + unit);
        text.Line("  минимум, log10 P = " + Num(level.Min.Log10Probability) + ": " +
                  Sequence(level.Min.Symbols));
        text.Line("  максимум, log10 P = " + Num(level.Max.Log10Probability) + ": " +
                  Sequence(level.Max.Symbols));
    }
    text.Line("Запасы худших отсчетов до порогов (меньше 0 - худший отсчет за порогом):");
    // Side below 0 means the worst sample is measured downward to its threshold. A negative Margin
    // means that sample already lies past the threshold.
    for (const model::IsiMargin& margin : s.Margins) {
        text.Line("  a_k = " + LevelName(margin.Level) + (margin.Side < 0 ? ", вниз" : ", вверх") +
                  " к порогу " + Num(margin.Threshold * u) + " " + unit + ": " + Num(margin.Margin * u) +
                  " " + unit);
    }
    // The eye opening is the least of the margins above, so one negative margin closes the eye.
    text.Line("Раскрыв глаза (наименьший запас) = " + Num(s.EyeOpening * u) + " " + unit + " (" +
              Num(s.EyeOpening / h0) +
              "·h0): " + (s.EyeOpening > 0 ? "глаз открыт" : "глаз закрыт межсимвольной помехой"));
    text.Line();

    text.Line("Вероятность ошибки P_e = сумма P(a_k)·P(ошибка | a_k), точный закон помехи при каждом a_k:");
    text.Line("от одной межсимвольной помехи (без шума): " + ProbabilityText(d.Alone));
    text.Line("СКО теплового шума sigma_n(alpha) = " + Num(d.NoiseDeviation * u) + " " + unit +
              " - по формуле расчета шума при alpha = " + Num(d.Alpha) +
              " (input_app_2.txt, output_app_11_dachx.txt)");
    suite::NoiseFigureLine(text);
    text.Line("при помехе и гауссовом тепловом шуме sigma_n вместе: " + ProbabilityText(d.Noisy));
    text.Line();

    // The text states that the M abscissas run from -X to X in steps of 2X/(M-1). For M = 5 and X
    // = 1, that gives x = -1, -0.5, 0, 0.5, 1 with dx = 0.5.
    const double dx = d.Density.BinWidth;
    const double x = d.Density.HalfRange;
    text.Line("Плотность вероятности W(x) = сумма P(a_k)·W(x | a_k) в M = " + std::to_string(m) +
              " точках x_j = -X + (j-1)·2X/(M-1):");
    // The note on X follows the order in which the range is chosen. An input range comes first,
    // then X = D when there is interference, and otherwise h0/10 with all the mass at 0.
    text.Line("X = " + Num(x * u) + " " + unit +
              (d.RangeFromInput       ? " (input_app_6.txt)"
               : s.PeakDistortion > 0 ? " = D"
                                      : " = h0/10: помехи нет, вся вероятность в точке x = 0") +
              ", шаг dx = " + Num(dx * u) + " " + unit);
    text.Line("W(x_j) - вероятность попасть в [x_j - dx/2, x_j + dx/2), деленная на dx, 1/" + unit +
              "; вероятность вне ±(X + dx/2) = " + Num(d.Density.MassOutside));
    // The mass held in the bins, summed as W·dx, is shown beside the mass outside, so the reader
    // can check the binning against the whole law.
    const double held = std::accumulate(d.Density.Density.begin(), d.Density.Density.end(), 0.0) * dx;
    text.Line("Сумма W(x_j)·dx = " + Num(held) + ", вместе с вероятностью вне графика " +
              Num(held + d.Density.MassOutside));
    text.Line("x - в " + unit + ", W(x) - в 1/" + unit);
    text.Header("j", {"x", "W(x)"});
    std::vector<double> w(m);
    for (std::size_t j = 0; j < m; ++j) {
        w[j] = d.Density.Density[j] / u;
        text.Row(j + 1, {d.Density.Abscissa[j] * u, w[j]});
    }
    text.Line();
    // std::minmax_element returns the first least element and the last greatest one. On ties, the
    // x shown for the maximum is therefore the rightmost.
    const auto [lowest, highest] = std::minmax_element(w.begin(), w.end());
    const auto extreme = [&](std::string_view label, std::vector<double>::const_iterator at) {
        const auto j = static_cast<std::size_t>(at - w.cbegin());
        text.Line(std::string(label) + " значение W=" + Num(*at) + " 1/" + unit +
                  " (x = " + Num(d.Density.Abscissa[j] * u) + " " + unit + ")");
    };
    extreme("Максимальное", highest);
    extreme("Минимальное", lowest);
    // Starts from the first level, so Levels must hold at least one entry. The extremes are then
    // taken over all decided symbols together.
    double most = s.Levels.front().Max.Isi, least = s.Levels.front().Min.Isi;
    for (const model::IsiLevel& level : s.Levels) {
        most = std::max(most, level.Max.Isi);
        least = std::min(least, level.Min.Isi);
    }
    text.Line("Максимальное значение I=" + Num(most * u) + " " + unit + ", минимальное I=" + Num(least * u) +
              " " + unit + " (по всем решаемым символам)");
    return text.Take();
}

// Uses the same scaling as the chart data. The text chart's horizontal axis is labelled from -X to
// X in the result unit.
std::string DensityGraphText(const Inputs& in, const DensityCase& d) {
    const double u = in.Unit.Scale;
    const std::string& unit = in.Unit.Name;
    std::vector<double> w(d.Density.Density.size());
    for (std::size_t j = 0; j < w.size(); ++j) w[j] = d.Density.Density[j] / u;
    PaneText text;
    text.Title("Плотность вероятности межсимвольной помехи (программа 6)");
    text.Line("alpha = " + Num(d.Alpha) + ", S = " + std::to_string(in.Parameters.Span) + ", h0 = " +
              Num(d.Summary.H0 * u) + " " + unit + ", sigma_ISI = " + Num(d.Summary.Deviation * u) + " " +
              unit + ", D = " + Num(d.Summary.PeakDistortion * u) + " " + unit);
    text.Line("M = " + std::to_string(w.size()) + " точек от -X до X, X = " + Num(d.Density.HalfRange * u) +
              " " + unit + "; вероятность вне графика " + Num(d.Density.MassOutside));
    text.Line();
    text.Raw(TextChartText(
        "График W(x), 1/" + unit, w,
        {ChartLevels, Num(-d.Density.HalfRange * u), Num(d.Density.HalfRange * u), unit, "1/" + unit}));
    return text.Take();
}

// Seven value columns per row, one row for each roll-off of the sweep. Only the interference alone
// is shown, without the thermal noise.
std::string SweepIsiText(const Inputs& in, const std::vector<SweepRow>& rows) {
    const double u = in.Unit.Scale;
    const std::string& unit = in.Unit.Name;
    PaneText text(rows.size(), 7);
    text.Title("Межсимвольная помеха на входе решающего устройства по коэффициенту скругления (программа 6)");
    text.Line("Кнопка «Gд мсп»: СКО, пиковое значение, раскрыв глаза и вероятность ошибки от одной помехи");
    InterferenceLines(text, in);
    suite::SweepLine(text, *in.Sweep);
    text.Line(
        "h0 - отсчет импульса в момент стробирования; sigma_ISI - СКО помехи относительно среднего; D - "
        "пиковое значение |I|;");
    text.Line(
        "раскрыв - раскрыв глаза, наименьший запас худшего отсчета до порога (меньше 0: глаз закрыт "
        "помехой);");
    text.Line(
        "P_e - вероятность ошибки от одной межсимвольной помехи, без шума (при открытом глазе она 0); " +
        std::string(Ternary(in) ? "пороги +-h0/2" : "порог 0"));
    ProbabilityColumnsLine(text);
    GridRowsLine(text, rows,
                 [](const SweepRow& row) -> const model::IsiErrorProbability& { return row.Alone; });
    text.Line();
    text.Line("h0, sigma_ISI, D и раскрыв - в " + unit);
    text.Header("A", {"alpha", "h0", "sigma_ISI", "D", "раскрыв", "P_e", "log10 P_e"});
    for (std::size_t a = 0; a < rows.size(); ++a) {
        const SweepRow& r = rows[a];
        const std::array<double, 7> cells{r.Alpha,          r.H0 * u,
                                          r.Deviation * u,  r.PeakDistortion * u,
                                          r.EyeOpening * u, r.Alone.Probability,
                                          r.Alone.Log10};
        // When the log10 is infinite, only the first six numbers are written and the last cell
        // gets the word for minus infinity instead.
        if (std::isinf(r.Alone.Log10))
            text.Row(a + 1, std::span(cells).first(6), MinusInfinityWord);
        else
            text.Row(a + 1, cells);
    }
    text.Line();
    text.Raw(suite::SweepTextChart(*in.Sweep, "График sigma_ISI(alpha), " + unit, rows, unit,
                                   [u](const SweepRow& r) { return r.Deviation * u; }));
    text.Line();
    // Turns a pointer to a SweepRow field into a getter in the result unit: Deviation = 2e-6 V
    // with u = 1e6 yields 2.
    const auto scaled = [u](double SweepRow::*field) {
        return [u, field](const SweepRow& r) { return r.*field * u; };
    };
    suite::SweepExtremeLines(text, "sigma_ISI", unit, rows, scaled(&SweepRow::Deviation));
    suite::SweepExtremeLines(text, "D", unit, rows, scaled(&SweepRow::PeakDistortion));
    suite::SweepExtremeLines(text, "раскрыва глаза", unit, rows, scaled(&SweepRow::EyeOpening));
    // log10 P_e has no unit, so it is passed unscaled with an empty unit name.
    suite::SweepExtremeLines(text, "log10 P_e", "", rows, [](const SweepRow& r) { return r.Alone.Log10; });
    return text.Take();
}

std::string SweepIsiNoiseText(const Inputs& in, const std::vector<SweepRow>& rows) {
    const double u = in.Unit.Scale;
    const std::string& unit = in.Unit.Name;
    // The combined deviation adds the two variances through std::hypot, which does not overflow or
    // underflow the squares: 3 and 4 give 5.
    const auto total = [](const SweepRow& r) { return std::hypot(r.NoiseDeviation, r.Deviation); };
    PaneText text(rows.size(), 7);
    text.Title("Тепловой шум и межсимвольная помеха вместе на входе решающего устройства (программа 6)");
    text.Line("Кнопка «Gш ку мсп»: СКО суммарной помехи и вероятность ошибки от шума и межсимвольной помехи");
    InterferenceLines(text, in);
    suite::SweepLine(text, *in.Sweep);
    text.Line("sigma_n - СКО теплового шума из output_app_2_cdn.txt (расчет шума, значение A)");
    suite::NoiseFigureLine(text);
    text.Line(
        "sigma_ISI - СКО межсимвольной помехи относительно среднего; sigma = sqrt(sigma_n^2 + sigma_ISI^2)");
    text.Line("P_e - вероятность ошибки при гауссовом шуме sigma_n и точном законе межсимвольной помехи; " +
              std::string(Ternary(in) ? "пороги +-h0/2" : "порог 0"));
    ProbabilityColumnsLine(text);
    // This grid note reads Noisy, so its rows can differ from those listed in the
    // interference-only text.
    GridRowsLine(text, rows,
                 [](const SweepRow& row) -> const model::IsiErrorProbability& { return row.Noisy; });
    text.Line();
    text.Line("h0, sigma_n, sigma_ISI и sigma - в " + unit);
    text.Header("A", {"alpha", "h0", "sigma_n", "sigma_ISI", "sigma", "P_e", "log10 P_e"});
    for (std::size_t a = 0; a < rows.size(); ++a) {
        const SweepRow& r = rows[a];
        const std::array<double, 7> cells{r.Alpha,         r.H0 * u,     r.NoiseDeviation * u,
                                          r.Deviation * u, total(r) * u, r.Noisy.Probability,
                                          r.Noisy.Log10};
        // The same six-plus-word layout as the first sweep table, keyed on the noisy probability.
        if (std::isinf(r.Noisy.Log10))
            text.Row(a + 1, std::span(cells).first(6), MinusInfinityWord);
        else
            text.Row(a + 1, cells);
    }
    text.Line();
    text.Raw(suite::SweepTextChart(*in.Sweep, "График sigma(alpha) = sqrt(sigma_n^2 + sigma_ISI^2), " + unit,
                                   rows, unit, [&](const SweepRow& r) { return total(r) * u; }));
    text.Line();
    suite::SweepExtremeLines(text, "sigma", unit, rows, [&](const SweepRow& r) { return total(r) * u; });
    suite::SweepExtremeLines(text, "log10 P_e", "", rows, [](const SweepRow& r) { return r.Noisy.Log10; });
    return text.Take();
}

}  // namespace isicalc
