/*
 * Runs calculator 3: the probability density of the impulse interference plus thermal noise at the
 * decision device, at the single roll-off alpha of the channel. DensityAt takes the filtered
 * impulse at alpha and the noise deviation at that alpha, and builds the law of their sum on a
 * lattice. It enlarges the lattice when the noise would cover too few cells, then tabulates W(x)
 * and P(|Z| > |x|) at M points over ±X. Run builds the chart data, the table and the text graph
 * from that one Density before writing all three files.
 */
#include "calculators/impulsedensity/ImpulseDensityCalculator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "calc/ChartData.h"
#include "calc/PaneText.h"
#include "calc/TextChart.h"
#include "medium/MediumInputs.h"
#include "suite/ImpulseInterference.h"
#include "suite/NoiseSweep.h"
#include "suite/SuiteInputs.h"
#include "suite/SuiteTexts.h"
#include "textdata/SiblingFiles.h"
#include "textdata/Workspace.h"

namespace {

// The law's lattice: the model's 2^16 cells, more where the Gaussian part (the thermal
// noise) would be narrower than GaussianCells of them, so that the density near 0, where
// the noise alone shapes it, is read from a smooth law (the model interpolates between
// cells there), up to MostCells (a quarter of a second).
constexpr std::size_t FirstCells = std::size_t{1} << 16;
// Upper limit of the lattice refinement, 16 times FirstCells.
constexpr std::size_t MostCells = std::size_t{1} << 20;
// The least number of cells the Gaussian part's deviation should span before the lattice is
// refined.
constexpr double GaussianCells = 4;
// The automatic half range leaves this probability outside ±X.
constexpr double OutsideProbability = 1e-6;
// Height of the text chart in GraphText, in levels.
constexpr int ChartLevels = 20;

// Everything the three texts need at one roll-off. Voltages are held in volts and W in 1/V until
// printing.
struct Density {
    double Alpha = 0;
    double Noise = 0;  // σn(α), V
    suite::ImpulseAtRollOff Impulse;
    std::size_t Cells = 0;
    double CellWidth = 0;          // V
    double LawDeviation = 0;       // of the computed law, V: the check of the inversion
    double ExpectedDeviation = 0;  // Campbell's with the noise, V
    double HalfRange = 0;          // X, V
    bool RangeFromInput = false;
    // Set when the law's expected variance is not positive, NaN included. The law is then a single
    // point at 0, and W holds bin probabilities over the step instead of a density.
    bool NoSpread = false;                       // neither impulses nor noise: all the probability at 0
    std::vector<double> Points;                  // x_j, V
    std::vector<model::BoundedValue> W;          // 1/V
    std::vector<model::BoundedValue> Amplitude;  // P(|Z| > |x_j|)
};

// The inputs shared by every text. Scale converts volts to the result unit named by Unit.
struct Inputs {
    suite::Section Section;
    model::ImpulseSource Source;
    suite::ImpulseDensityParameters Parameters;
    double Scale = 1;
    std::string Unit;
};

// The cell width scales as 1/N while the smooth deviation does not, so the refinement factor is
// the ratio rounded up to a power of two. For example, smooth = 1.5·dx gives ceil(4/1.5) = 3, then
// bit_ceil 4, so 2^18 cells. A factor above 16 is capped at MostCells.
Density DensityAt(const Inputs& in, double alpha, double noise) {
    Density d;
    d.Alpha = alpha;
    d.Noise = noise;
    d.Impulse = suite::ImpulseAt(in.Section, in.Source, alpha);
    std::size_t cells = FirstCells;
    model::ImpulseDistribution law = suite::ImpulseLaw(d.Impulse, in.Source, noise, cells);
    const double smooth = law.Diagnostics().SmoothDeviation;
    // A zero smooth deviation, as when there is no thermal noise, skips refinement and keeps
    // FirstCells.
    if (smooth > 0 && smooth < GaussianCells * law.Diagnostics().CellWidth) {
        // The window does not depend on the cells, so the width scales as 1/N.
        const double factor = std::ceil(GaussianCells * law.Diagnostics().CellWidth / smooth);
        cells = std::min(MostCells,
                         FirstCells * std::bit_ceil(static_cast<std::size_t>(std::min(factor, 1024.0))));
        // The law is built a second time on the larger lattice. The diagnostics below are read
        // from this final law.
        law = suite::ImpulseLaw(d.Impulse, in.Source, noise, cells);
    }
    d.Cells = law.Diagnostics().Cells;
    d.CellWidth = law.Diagnostics().CellWidth;
    d.LawDeviation = std::sqrt(law.Variance());
    d.ExpectedDeviation = std::sqrt(law.ExpectedVariance());
    d.NoSpread = !(law.ExpectedVariance() > 0);
    d.RangeFromInput = in.Parameters.HalfRange > 0;
    // A positive input half range is in the result unit and is divided by Scale into volts.
    // Otherwise X is the law's own range, leaving OutsideProbability beyond ±X.
    d.HalfRange = d.RangeFromInput ? in.Parameters.HalfRange / in.Scale : law.HalfRange(OutsideProbability);
    // Nothing spreads the law: one result unit either side of the point at 0.
    if (!(d.HalfRange > 0)) d.HalfRange = 1 / in.Scale;
    // Tabulates M points evenly spaced over [-X, X]. Points, density and bin density come back
    // together.
    const model::ImpulseLawTable table = model::TabulateImpulseLaw(law, d.HalfRange, in.Parameters.Points);
    d.Points = table.Points;
    // A point mass has no density: what a chart of M points shows of it is the
    // probability of each step around x_j over the step.
    d.W = d.NoSpread ? table.BinDensity : table.Density;
    // Uses |x_j|, so the points -x and +x get the same tail probability.
    for (const double x : table.Points) d.Amplitude.push_back(law.AmplitudeProbability(std::fabs(x)));
    return d;
}

std::vector<double> ChartValues(const Inputs& in, const Density& d) {
    std::vector<double> w(d.W.size());
    for (std::size_t j = 0; j < w.size(); ++j) w[j] = d.W[j].Value / in.Scale;
    return w;
}

// The x step comes from CurveStep of the point count, not from the sweep, because this chart is
// over x rather than over roll-offs.
std::string ChartText(const Inputs& in, const Density& d) {
    const std::vector<double> w = ChartValues(in, d);
    return CurveChartData(files::ImpulseDensityChart, CurveStep(w.size()), w);
}

// The sigma_imp, mean, noise and total lines. The total deviation uses std::hypot in the same way
// as calculator 1.
void DeviationLines(PaneText& text, const Inputs& in, const Density& d) {
    const double u = in.Scale;
    const std::string& unit = in.Unit;
    const model::ImpulseInterferenceMoments& m = d.Impulse.Moments;
    text.Line("СКО импульсной помехи sigma_imp = " + Num(m.Deviation * u) + " " + unit +
              " (по теореме Кэмпбелла: sigma_imp^2 = nu·E[A^2]·интеграл y(t)^2 dt)");
    text.Line(in.Source.Polarity == model::ImpulsePolarity::OneSign
                  ? "Среднее значение (сдвиг) помехи потока одного знака nu·E[A]·tau·E(0) = " +
                        Num(m.MeanShift * u) + " " + unit + "; закон ниже его включает"
                  : std::string("Среднее значение помехи 0: знак импульсов случайный"));
    text.Line("СКО теплового шума sigma_n(alpha) = " + Num(d.Noise * u) + " " + unit +
              " - по формуле расчета шума при alpha = " + Num(d.Alpha) +
              " (input_app_2.txt, output_app_11_dachx.txt)");
    suite::NoiseFigureLine(text);
    text.Line("СКО суммы sigma = sqrt(sigma_n^2 + sigma_imp^2) = " +
              Num(std::hypot(d.Noise, m.Deviation) * u) + " " + unit);
}

// Table of the density in three columns: x, W and P(|x|>|x_j|), numbered from j = 1.
std::string TableText(const Inputs& in, const Density& d) {
    const double u = in.Scale;
    const std::string& unit = in.Unit;
    const std::size_t m = d.Points.size();
    PaneText text(m, 3);
    text.Title(
        "Плотность вероятности импульсной помехи и теплового шума на входе решающего устройства (программа "
        "3)");
    text.Line("Коэффициент скругления канала Найквиста alpha = " + Num(d.Alpha) + " (input_app_12.txt)");
    suite::ImpulsePathLines(text, in.Source, in.Section, "");
    text.Line();
    DeviationLines(text, in, d);
    text.Line();
    text.Line(
        "Закон суммы помехи и шума в момент решения: ln Phi(v) = nu·интеграл (phi(v·y(t)) - 1) dt - "
        "sigma_n^2·v^2/2,");
    text.Line("phi(w) = E[exp(j·w·A·s)] по закону амплитуд и знаку; обращен по решетке " +
              std::to_string(d.Cells) + " ячеек шириной dx = " + Num(d.CellWidth * u) + " " + unit +
              " (СКО закона " + Num(d.LawDeviation * u) + " " + unit + " против " +
              Num(d.ExpectedDeviation * u) + " " + unit + " по Кэмпбеллу)");
    text.Line();
    // With a single point the step would divide by zero, so it is printed as 0. For example, X =
    // 10 and M = 5 give step 5 and points -10, -5, 0, 5, 10.
    const double step = m > 1 ? 2 * d.HalfRange / static_cast<double>(m - 1) : 0;
    text.Line("Плотность вероятности W(x) в M = " + std::to_string(m) + " точках x_j = -X + (j-1)·2X/(M-1):");
    text.Line("X = " + Num(d.HalfRange * u) + " " + unit +
              (d.RangeFromInput ? std::string(" (input_app_3.txt)")
               : d.NoSpread ? std::string(": ни импульсов, ни шума - вся вероятность в точке x = 0")
                            : " - наименьшая X, за которой остается вероятность меньше 1e-6") +
              ", шаг " + Num(step * u) + " " + unit);
    if (d.NoSpread) {
        text.Line("W(x_j) - вероятность попасть в [x_j - шаг/2, x_j + шаг/2], деленная на шаг, 1/" + unit);
    } else {
        text.Line("W(x_j) - плотность в точке x_j, 1/" + unit +
                  "; P(|x|>|x_j|) - вероятность, что помеха по модулю больше |x_j|");
    }
    text.Line(
        "\"<w\" - значение ниже порога, который различает закон (около 1e-13 от наибольшей ячейки): оно "
        "меньше w; на графике - w");
    text.Line("x - в " + unit + ", W - в 1/" + unit);
    text.Header("j", {"x", "W(x)", "P(|x|>|x_j|)"});
    for (std::size_t j = 0; j < m; ++j) {
        // Rescales the value to 1/unit and keeps its Resolved flag, so an unresolved value still
        // prints as a bound.
        const model::BoundedValue w = model::BoundedValue::Of(d.W[j].Value / u, d.W[j].Resolved);
        const std::vector<std::string> cells = {Num(d.Points[j] * u), suite::BoundedText(w),
                                                suite::BoundedText(d.Amplitude[j])};
        text.TextRow(j + 1, cells);
    }
    text.Line();
    const std::vector<double> w = ChartValues(in, d);
    // The extremes are taken on the scaled chart values. std::minmax_element returns the first of
    // equal minima and the last of equal maxima.
    const auto [lowest, highest] = std::minmax_element(w.begin(), w.end());
    const auto extreme = [&](std::string_view label, std::vector<double>::const_iterator at) {
        const auto j = static_cast<std::size_t>(at - w.cbegin());
        // The chart value is paired with the Resolved flag at the same index, so a bound stays
        // marked as one.
        const model::BoundedValue value = model::BoundedValue::Of(*at, d.W[j].Resolved);
        text.Line(std::string(label) + " значение W=" + suite::BoundedText(value) + " 1/" + unit +
                  " (x = " + Num(d.Points[j] * u) + " " + unit + ")");
    };
    extreme("Максимальное", highest);
    extreme("Минимальное", lowest);
    return text.Take();
}

// The x axis is labelled from -X to X in the result unit, over ChartLevels levels.
std::string GraphText(const Inputs& in, const Density& d) {
    const double u = in.Scale;
    const std::string& unit = in.Unit;
    PaneText text;
    text.Title("Плотность вероятности импульсной помехи и теплового шума (программа 3)");
    text.Line("alpha = " + Num(d.Alpha) + ", sigma_imp = " + Num(d.Impulse.Moments.Deviation * u) + " " +
              unit + ", sigma_n = " + Num(d.Noise * u) + " " + unit +
              ", sigma = " + Num(std::hypot(d.Noise, d.Impulse.Moments.Deviation) * u) + " " + unit);
    text.Line("M = " + std::to_string(d.Points.size()) + " точек от -X до X, X = " + Num(d.HalfRange * u) +
              " " + unit);
    text.Line();
    text.Raw(TextChartText("График W(x), 1/" + unit, ChartValues(in, d),
                           {ChartLevels, Num(-d.HalfRange * u), Num(d.HalfRange * u), unit, "1/" + unit}));
    return text.Take();
}

// The roll-off comes from the channel input, not from the sweep. The sweep supplies the result
// scale and, through ThermalNoiseAt, the noise deviation at that alpha.
std::string Run(Workspace& workspace) {
    Inputs in;
    in.Section = suite::ReadSection(workspace);
    const double alpha = suite::ReadRollOff(workspace);
    in.Source = suite::ReadImpulseSource(workspace);
    in.Parameters = suite::ReadImpulseDensityParameters(workspace);
    const suite::NoiseSweep sweep = suite::ReadNoiseSweep(workspace);
    in.Scale = sweep.ResultScale();
    in.Unit = suite::ResultUnit(in.Scale);
    const double noise = suite::ThermalNoiseAt(workspace, sweep, alpha);

    // A single DensityAt call feeds all three texts, so the chart, table and graph always show the
    // same law.
    const Density d = DensityAt(in, alpha, noise);
    const std::array<FileContent, 3> files{{
        {std::string(files::ImpulseDensityChart), ChartText(in, d)},
        {std::string(files::ImpulseDensityTable), TableText(in, d)},
        {std::string(files::ImpulseDensityGraph), GraphText(in, d)},
    }};
    // Called after all three texts are built, so an exception while building one is raised before
    // any file is replaced.
    workspace.ReplaceFiles(files);

    const double u = in.Scale;
    return "Плотность импульсной помехи и шума при alpha = " + Num(alpha) +
           ": sigma_imp = " + Num(d.Impulse.Moments.Deviation * u) + " " + in.Unit +
           ", sigma_n = " + Num(noise * u) + " " + in.Unit + ", X = " + Num(d.HalfRange * u) + " " + in.Unit +
           ", M = " + std::to_string(d.Points.size()) + "\nЗаписаны " + files[0].Name + ", " + files[1].Name +
           ", " + files[2].Name + "\n";
}

// Unlike calculator 1, this also reads the channel's alpha and the section's frequency response,
// which ThermalNoiseAt needs at that alpha.
constexpr std::array<CalculatorFile, 8> Reads{{
    {MediumParameterFile, "участок кабеля (программа 11)"},
    {suite::EqualiserInputFile, "корректор (программа 13)"},
    {suite::SignalInputFile, "форма сигнала (программа 14): импульс, по которому строятся отводы корректора"},
    {suite::ChannelInputFile, "коэффициент скругления alpha канала (программа 12)"},
    {suite::SourceInputFile, "источник импульсной помехи (программа 10)"},
    {files::NoiseParameters, "единица результата ResultScale и параметры шума (расчет шума)"},
    {files::NoiseChartData,
     "СКО теплового шума по развертке: проверка, что расчет шума выполнен (расчет шума)"},
    {files::ChannelResponseData, "АЧХ участка кабеля: СКО шума при alpha канала (программа 11)"},
}};
constexpr std::array<CalculatorFile, 3> Writes{{
    {files::ImpulseDensityChart,
     "график W(x) плотности вероятности импульсной помехи с шумом (График → W п.в. имп. помех)"},
    {files::ImpulseDensityTable,
     "sigma_imp, sigma_n, sigma, сдвиг, таблица W(x) и P(|x| > |x_j|) (Программа → W п.в. имп. помех → "
     "Расчет, "
     "верхнее поле)"},
    {files::ImpulseDensityGraph, "текстовый график W(x) (нижнее поле)"},
}};

}  // namespace

// Built on the first call and reused afterwards. The input layout makes the half range and M
// editable, where calculator 1 passes nullptr.
const CalculatorDescription& ImpulseDensityCalculator() {
    static const CalculatorDescription calculator{
        3,
        "quellin-impulse-density",
        "плотность вероятности импульсной помехи с тепловым шумом",
        "Плотность вероятности импульсной помехи и теплового шума на входе решающего\n"
        "устройства (программа 3 комплекса) при коэффициенте скругления alpha канала\n"
        "(программа 12): закон суммы отфильтрованных корректором импульсов потока Пуассона\n"
        "(источник, программа 10) и гауссова шума sigma_n, обращением характеристической\n"
        "функции на решетке не меньше 65536 ячеек. W(x) в M точках от -X до X и вероятность\n"
        "P(|x| > |x_j|). Нужен расчет шума (output_app_2_cdn.txt) на тех же входных данных.\n",
        &suite::ImpulseDensityInputLayout(),
        Reads,
        Writes,
        &Run,
    };
    return calculator;
}
