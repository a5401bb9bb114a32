/*
 * Builds the three outputs of the equaliser roll-off calculator from the sweep rows and the chosen
 * Optimum: a pane with the parameters and a table, a text chart of the criterion, and the
 * eye-diagram chart data. TableText writes the inputs and formulas, one row per sweep node, the
 * sweep extremes, and then OptimumLines' account of how the optimum was reached. GraphText plots
 * either σ_Σ in the result unit or log10 P_e, whichever CriterionValue selects for the criterion.
 * EyeChartText flattens every trace into one scaled sample list and passes the x step from
 * EyeStep. SweepLine and GraphText dereference Inputs.Sweep, so it must be set before either runs.
 */
#include "calculators/optimum/OptimumTexts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>

#include "calc/ChartData.h"
#include "calc/PaneText.h"
#include "calc/TextChart.h"
#include "suite/SuiteTexts.h"
#include "textdata/SiblingFiles.h"

namespace optimum {

namespace {

using suite::Log10Text;
// The eye diagram's window: 800 pixels across, its points 50 div p x steps apart.
constexpr int PlotWidth = 800;
constexpr int WindowSpacing = 50;

// Any code other than polar NRZ counts as three-level, which picks the two-threshold protection
// formula in TableText.
bool Ternary(const Inputs& in) { return in.Section.Signal.Code != model::LineCode::PolarNrz; }
bool ByDeviation(const Inputs& in) {
    return in.Parameters.Criterion == suite::OptimumCriterion::LeastDeviation;
}

// "P_e = …, log10 P_e = …", a bound said to be one.
std::string ProbabilityText(const model::CombinedErrorProbability& p) {
    // The checks run in a fixed order. An infinite logarithm means P_e is exactly zero; an
    // unresolved value is only a bound and is written with "<="; anything else is an exact value.
    if (std::isinf(p.Log10))
        return "P_e = 0, log10 P_e = " + std::string(MinusInfinityWord) + " (ошибка невозможна)";
    if (!p.Resolved)
        return "P_e <= " + Num(p.Probability) + ", log10 P_e <= " + Num(p.Log10) +
               " (граница: нужные ошибке хвосты импульсной помехи ниже разрешения ее закона)";
    std::string text = "P_e = " + Num(p.Probability) + ", log10 P_e = " + Num(p.Log10);
    // Log10 stays finite here while Probability has underflowed to 0, so the note explains the
    // zero.
    if (p.Probability == 0) text += " (P_e меньше наименьшего числа double и записана как 0)";
    return text;
}

std::string SourceText(const model::ImpulseSource& s) {
    // Under the exponential law the amplitude U is the mean amplitude; otherwise every impulse has
    // that amplitude.
    const bool exponential = s.Law == model::ImpulseAmplitudeLaw::Exponential;
    return "Импульсная помеха (input_app_10.txt): u(t) = U·exp(-t/tau), U = " + Num(s.Amplitude) + " В" +
           (exponential ? " (средняя, экспоненциальный закон амплитуд)" : " (постоянная)") +
           ", tau = " + Num(s.TimeConstant) + " мкс, nu = " + Num(s.RatePerSecond) + " 1/с, " +
           (s.Polarity == model::ImpulsePolarity::OneSign ? "одного знака" : "случайного знака");
}

void SweepLine(PaneText& text, const Inputs& in) {
    // Only s is read from the noise sweep, through the Sweep pointer; the alpha formula itself is
    // fixed text.
    text.Line("Коэффициенты скругления alpha_A = 0.00001 + (A-1)/s, A = 1 … s, s = " +
              std::to_string(in.Sweep->Parameters.SweepCount) +
              " (input_app_2.txt), как в расчете шума: строка A - значение A графика «Шум»");
}

// SUITE's one line on what the thermal noise figure leaves out.
void NoiseFigureLine(PaneText& text) {
    text.Line(
        "(sigma_n - величина расчета шума: шум взвешен как H_alpha^2/K(L)^2 с АЧХ кабеля; поправка на форму "
        "импульса, рассогласование L и L ном и |C|^2 отводов корректора в ней не учтены)");
}

std::string CriterionText(const Inputs& in) {
    return ByDeviation(in) ? "1 - минимум СКО суммарной помехи sigma"
                           : "2 - минимум вероятности ошибки P_e (по log10 P_e)";
}

// The criterion's value of a row as the chart shows it: σ_Σ in the unit, or log10 P_e.
double CriterionValue(const Inputs& in, const Row& r) {
    // σ_Σ is scaled into the result unit, while log10 P_e has no unit and is used as it is. A row
    // where no error is possible gives minus infinity.
    return ByDeviation(in) ? r.Deviation * in.Unit.Scale : r.ErrorProbability.Log10;
}

// "1, 4 … 9" of the rows that hold.
std::string RowList(const std::vector<Row>& rows, const std::function<bool(const Row&)>& holds) {
    // Rows are numbered from 1, and each run of consecutive matching rows is printed as its first
    // and last number. With matches at indices 0 and 3 to 8, index 0 opens and closes its own run
    // ("1"), index 3 opens ", 4" and index 8 closes " … 9", giving "1, 4 … 9". A run of one row
    // appears once, and the result is empty when no row matches.
    std::string list;
    for (std::size_t a = 0; a < rows.size(); ++a) {
        if (!holds(rows[a])) continue;
        const bool first = a == 0 || !holds(rows[a - 1]);
        const bool last = a + 1 == rows.size() || !holds(rows[a + 1]);
        if (first) list += (list.empty() ? "" : ", ") + std::to_string(a + 1);
        if (last && !first) list += " … " + std::to_string(a + 1);
    }
    return list;
}

void OptimumLines(PaneText& text, const Inputs& in, const std::vector<Row>& rows, const Optimum& o) {
    const double u = in.Unit.Scale;
    const std::string& unit = in.Unit.Name;
    const Row& r = o.At;
    // GridRow must be a valid index into rows.
    const Row& grid = rows[o.GridRow];
    text.Line("Оптимум по критерию " + CriterionText(in) + ":");
    std::string from =
        "лучший узел развертки A = " + std::to_string(o.GridRow + 1) + " (alpha = " + Num(grid.Alpha) + ")";
    // If σ_Σ decided among tied rows, the note gives the reason. With criterion 2 and an
    // unresolved grid row, the tie came from P_e bounds; otherwise it came from rows where no
    // error is possible.
    if (o.ByDeviation)
        from += in.Parameters.Criterion == suite::OptimumCriterion::LeastErrorProbability &&
                        !grid.ErrorProbability.Resolved
                    ? ": P_e ниже разрешения закона импульсной помехи в строках A = " +
                          RowList(rows, [](const Row& x) { return !x.ErrorProbability.Resolved; }) +
                          ", среди них решает наименьшее sigma"
                    : ": ошибка невозможна в строках A = " + RowList(rows, [](const Row& x) {
                          return std::isinf(x.ErrorProbability.Log10);
                      }) + ", среди них решает наименьшее sigma";
    text.Line(from);
    // Low equal to High means no Brent search was run, so the refinement line is left out.
    if (o.Low < o.High) {
        text.Line(std::string("уточнение методом Брента на [") + Num(o.Low) + ", " + Num(o.High) + "] (" +
                  std::to_string(o.Evaluations) + " вычислений " +
                  (ByDeviation(in) || o.ByDeviation ? "sigma" : "log10 P_e") +
                  ", все слагаемые при каждом alpha): " +
                  (o.Refined ? "alpha = " + Num(r.Alpha) : "лучше узла не найдено"));
    }
    text.Line("Оптимальный коэффициент скругления alpha = " + Num(r.Alpha) +
              " (коэффициент канала в input_app_12.txt: " + Num(in.ChannelAlpha) + ")");
    text.Line("При нем: момент стробирования t_s = " + Num(o.SamplingTime) + " мкс, h0 = " + Num(r.H0 * u) +
              " " + unit);
    text.Line("СКО теплового шума sigma_n = " + Num(r.NoiseDeviation * u) + " " + unit +
              " - по формуле расчета шума при alpha (input_app_2.txt, output_app_11_dachx.txt)");
    text.Line("СКО импульсной помехи sigma_imp = " + Num(r.ImpulseDeviation * u) + " " + unit +
              (r.ImpulseMean != 0 ? ", ее среднее " + Num(r.ImpulseMean * u) + " " + unit : std::string()));
    text.Line("СКО межсимвольной помехи sigma_ISI = " + Num(r.IsiDeviation * u) + " " + unit +
              ", раскрыв глаза от нее одной " + Num(r.EyeOpening * u) + " " + unit);
    text.Line("СКО суммарной помехи sigma = " + Num(r.Deviation * u) + " " + unit);
    // Protection is infinite only when σ_Σ is 0, and it is then written as a word rather than a
    // number.
    text.Line("Защищенность = " + (std::isinf(r.Protection) ? std::string(InfinityWord) : Num(r.Protection)) +
              " дБ");
    text.Line("Вероятность ошибки от всех трех помех: " + ProbabilityText(r.ErrorProbability));
}

}  // namespace

std::string TableText(const Inputs& in, const std::vector<Row>& rows, const Optimum& o) {
    const double u = in.Unit.Scale;
    const std::string& unit = in.Unit.Name;
    PaneText text(rows.size(), 11);
    text.Title("Оптимальный коэффициент скругления корректирующего усилителя (программа 4)");
    text.Line("Критерий (input_app_4.txt): " + CriterionText(in));
    suite::SectionLines(text, in.Section);
    text.Line(SourceText(in.Source));
    text.Line("Межсимвольная помеха по S = " + std::to_string(in.Span) +
              " соседним символам с каждой стороны (input_app_6.txt), ее точный закон по цепи Маркова кода");
    SweepLine(text, in);
    text.Line("sigma_n - СКО теплового шума из output_app_2_cdn.txt (расчет шума, значение A)");
    NoiseFigureLine(text);
    text.Line(
        "sigma_imp - СКО импульсной помехи на входе решающего устройства (теорема Кэмпбелла, отклик "
        "корректора "
        "при alpha); sigma_ISI - СКО межсимвольной помехи");
    text.Line(
        "sigma = sqrt(sigma_n^2 + sigma_imp^2 + sigma_ISI^2) - СКО суммарной помехи относительно среднего");
    // The note on the mean shift appears only when one-sign impulses actually arrive, that is,
    // when the rate is above 0.
    if (in.Source.Polarity == model::ImpulsePolarity::OneSign && in.Source.RatePerSecond > 0)
        text.Line(
            "Импульсы одного знака сдвигают среднее на nu·E[A]·tau·E(0): в sigma его нет, в P_e оно учтено");
    text.Line(Ternary(in) ? "Защищенность = 20·lg(h0/(2·sigma)), дБ (пороги решения +h0/2 и -h0/2)"
                          : "Защищенность = 20·lg(h0/sigma), дБ (порог решения 0)");
    text.Line(
        "P_e - вероятность ошибки от трех помех вместе, единый закон отсчета: точный закон межсимвольной "
        "помехи "
        "при каждом решаемом символе, закон импульсной помехи и гауссов тепловой шум");
    text.Line(
        "P_e меньше 1e-308 записана как 0, log10 P_e рядом - ее точное значение; точность P_e около 1 % от "
        "величины");
    // This is the same list of bounded rows that GraphText lists for criterion 2. The note is
    // skipped when the list is empty.
    const std::string bounded = RowList(rows, [](const Row& r) { return !r.ErrorProbability.Resolved; });
    if (!bounded.empty())
        text.Line(
            "«" + std::string(BoundWord) + "» (строки A = " + bounded +
            "): хвосты импульсной помехи, нужные ошибке, ниже разрешения ее закона; записана верхняя граница "
            "P_e, истинная P_e меньше");
    text.Line();
    text.Line("h0, sigma_n, sigma_imp, sigma_ISI и sigma - в " + unit);
    text.Header(
        "A", {"alpha", "h0", "sigma_n", "sigma_imp", "sigma_ISI", "sigma", "защищ., дБ", "P_e", "log10 P_e"});
    for (std::size_t a = 0; a < rows.size(); ++a) {
        const Row& r = rows[a];
        const model::CombinedErrorProbability& pe = r.ErrorProbability;
        const std::array<double, 9> cells{r.Alpha,
                                          r.H0 * u,
                                          r.NoiseDeviation * u,
                                          r.ImpulseDeviation * u,
                                          r.IsiDeviation * u,
                                          r.Deviation * u,
                                          r.Protection,
                                          pe.Probability,
                                          pe.Log10};
        // Cells without a finite value end the row as words: an infinite protection
        // comes only with no interference at all, and then P_e is exactly 0.
        if (std::isinf(r.Protection)) {
            // With no interference at all, the six numeric cells are followed by three words:
            // infinite protection, P_e of 0, and log10 P_e of minus infinity.
            const std::array<std::string_view, 3> words{InfinityWord, "0", MinusInfinityWord};
            text.Row(a + 1, std::span(cells).first(6), words);
        } else if (std::isinf(pe.Log10)) {
            // Protection is finite but P_e is exactly 0, so eight numbers are written (P_e printed
            // as 0) and only log10 P_e becomes a word.
            text.Row(a + 1, std::span(cells).first(8), MinusInfinityWord);
        } else if (!pe.Resolved) {
            // Here all nine numbers are printed, followed by the mark saying P_e is only an upper
            // bound.
            text.Row(a + 1, cells, BoundWord);
        } else {
            text.Row(a + 1, cells);
        }
    }
    text.Line();
    // The extremes of σ are reported in the result unit, and those of log10 P_e without a unit,
    // whichever criterion was chosen.
    suite::SweepExtremeLines(text, "sigma", unit, rows, [u](const Row& r) { return r.Deviation * u; });
    suite::SweepExtremeLines(text, "log10 P_e", "", rows,
                             [](const Row& r) { return r.ErrorProbability.Log10; });
    text.Line();
    OptimumLines(text, in, rows, o);
    return text.Take();
}

std::string GraphText(const Inputs& in, const std::vector<Row>& rows, const Optimum& o) {
    PaneText text;
    text.Title("Критерий оптимума по коэффициенту скругления (программа 4)");
    text.Line("Критерий: " + CriterionText(in) + "; оптимум alpha = " + Num(o.At.Alpha));
    // The notes on bounded and missing marks apply only to the log10 P_e chart, so criterion 1
    // skips them.
    if (!ByDeviation(in)) {
        const std::string bounded = RowList(rows, [](const Row& r) { return !r.ErrorProbability.Resolved; });
        if (!bounded.empty()) text.Line("В строках A = " + bounded + " нанесена верхняя граница log10 P_e");
        if (std::any_of(rows.begin(), rows.end(),
                        [](const Row& r) { return std::isinf(r.ErrorProbability.Log10); }))
            text.Line("Где ошибка невозможна (log10 P_e = " + std::string(MinusInfinityWord) +
                      "), отметки нет");
    }
    text.Line();
    const std::string title =
        ByDeviation(in) ? "График sigma(alpha) = sqrt(sigma_n^2 + sigma_imp^2 + sigma_ISI^2), " + in.Unit.Name
                        : std::string("График log10 P_e(alpha)");
    text.Raw(suite::SweepTextChart(*in.Sweep, title, rows, ByDeviation(in) ? in.Unit.Name : std::string(),
                                   [&](const Row& r) { return CriterionValue(in, r); }));
    return text.Take();
}

int EyeStep(int pointsPerTrace) {
    // Worked cases: for p = 11, spacing = 50/11 = 4 and the step is 800/(4·10) = 20; for p = 51,
    // spacing falls to 0 and is clamped to 1, giving a step of 800/50 = 16. The value p − 1 is a
    // divisor, so p must exceed 1.
    const int spacing = std::max(1, WindowSpacing / pointsPerTrace);
    return std::max(1, PlotWidth / (spacing * (pointsPerTrace - 1)));
}

std::string EyeChartText(const Inputs& in, const model::EyeDiagram& eye) {
    // Samples are laid out trace after trace, each in its own order and scaled into the result
    // unit, so their count is p times the number of traces.
    std::vector<double> samples;
    for (const model::EyeTrace& trace : eye.Traces)
        for (const double v : trace.Values) samples.push_back(v * in.Unit.Scale);
    // The number of offsets is taken as the number of points per trace.
    const auto p = static_cast<std::int32_t>(eye.Offsets.size());
    return EyeChartData(files::EyeDiagramChart, p, static_cast<std::int32_t>(eye.Traces.size()), EyeStep(p),
                        samples);
}

}  // namespace optimum
