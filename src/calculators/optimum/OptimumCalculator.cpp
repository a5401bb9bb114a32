#include "calculators/optimum/OptimumCalculator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "calc/PaneText.h"
#include "calc/ParallelRows.h"
#include "calculators/optimum/OptimumTexts.h"
#include "core/Errors.h"
#include "medium/MediumInputs.h"
#include "model/CombinedError.h"
#include "model/DecisionPulse.h"
#include "model/EyeDiagram.h"
#include "model/ImpulseNoise.h"
#include "model/LineCode.h"
#include "model/Minimise.h"
#include "suite/NoiseSweep.h"
#include "suite/SuiteInputs.h"
#include "suite/SuiteTexts.h"
#include "textdata/SiblingFiles.h"
#include "textdata/Workspace.h"

namespace {

using optimum::Optimum;
using optimum::Row;

// The sweep's error probability: a lattice of 2^12 cells and 256 bins of the
// interference's range (within 0.5 % of 2^16 cells and 8192 bins wherever P_e is
// resolved over the demo's sweep at S = 20 and S = 100, 2 % for fixed one-sign
// impulses, at a tenth of the time), the grid of a closed eye as calculator 6 takes
// it over its sweep.
model::CombinedErrorOptions SweepOptions() {
    model::CombinedErrorOptions options;
    options.Isi.GridBins = 512;
    options.Lattice.LatticeSize = std::size_t{1} << 12;
    options.GridBins = 256;
    return options;
}

// y(t) on 512 points of the band and 4 samples per 1/(2B): 4096 samples, a period
// of 512/B (250 µs on E1), within 1e-3 of the defaults in the sweep's P_e.
constexpr model::InterferenceGridOptions InterferenceGrid{512, 4};

// Brent's method to about 1e-4 of the roll-off: the sweep's step is 1/s ≥ 0.005.
constexpr int BrentBits = 14;
constexpr int BrentEvaluations = 40;

// The impulse source as the model takes it; the input file's reader gives the
// suite's own record today and the model's once the source moves there, which then
// passes through as it is.
template <class Source>
model::ImpulseSource ModelSource(const Source& source) {
    if constexpr (std::is_same_v<Source, model::ImpulseSource>) {
        return source;
    } else {
        model::ImpulseSource s;
        s.Amplitude = source.Amplitude;
        s.TimeConstant = source.TimeConstant;
        s.RatePerSecond = source.RatePerSecond;
        s.Polarity = static_cast<model::ImpulsePolarity>(static_cast<int>(source.Sign));
        s.Law = static_cast<model::ImpulseAmplitudeLaw>(static_cast<int>(source.Law));
        return s;
    }
}

// The model refuses only a chain that degenerates in double precision.
model::IsiCode CodeOf(const model::SignalParameters& signal) {
    try {
        return model::IsiCode(model::MakeSymbolChain(signal.Code, signal.MarkProbability));
    } catch (const std::invalid_argument&) {
        throw Exception(suite::DegenerateChainMessage("Помехи", "не рассчитываются", signal));
    }
}

std::string At(double alpha) { return "При коэффициенте скругления alpha = " + Num(alpha) + " "; }

// Every term at one roll-off; the error probability only where asked (Brent's method
// on the deviation needs none).
Row RowAt(const optimum::Inputs& in, const model::IsiCode& code, double alpha, double noise,
          bool errorProbability) {
    const model::DecisionPulse pulse(in.Section.Link, alpha);
    const double h0 = pulse.H0();
    if (!(h0 > 0) || !std::isfinite(h0)) {
        throw Exception(
            At(alpha) + "отсчет импульса в момент стробирования h0 = " + Num(h0) +
            " В не больше 0: решающее устройство не различает символов (ошибка фазы epsilon, файл \"" +
            std::string(suite::EqualiserInputFile) + "\")");
    }
    if (noise > 0 && noise < 1e-100 * h0) {
        throw Exception(At(alpha) + "СКО теплового шума " + Num(noise) +
                        " В меньше 1e-100·h0: вероятность ошибки при таком шуме не рассчитывается");
    }
    try {
        const model::IsiCase isi(code, pulse.IsiSamples(in.Span));
        const model::EqualiserResponse equaliser = model::PulseEqualiser(pulse);
        const model::ImpulseInterferenceMoments impulses =
            model::ImpulseInterferenceAtDecision(in.Source, equaliser);
        Row row;
        row.Alpha = alpha;
        row.H0 = h0;
        row.NoiseDeviation = noise;
        row.ImpulseDeviation = impulses.Deviation;
        row.ImpulseMean = impulses.MeanShift;
        row.IsiDeviation = isi.Summary().Deviation;
        row.EyeOpening = isi.Summary().EyeOpening;
        row.Deviation = std::sqrt(noise * noise + row.ImpulseDeviation * row.ImpulseDeviation +
                                  row.IsiDeviation * row.IsiDeviation);
        const bool ternary = in.Section.Signal.Code != model::LineCode::PolarNrz;
        row.Protection = row.Deviation > 0 ? 20 * std::log10(h0 / ((ternary ? 2 : 1) * row.Deviation))
                                           : std::numeric_limits<double>::infinity();
        if (errorProbability) {
            const model::SampledInterference y =
                in.Source.RatePerSecond > 0
                    ? model::InterferenceAtDecision(in.Source.TimeConstant, equaliser, InterferenceGrid)
                    : model::SampledInterference{};
            row.ErrorProbability =
                model::ErrorProbabilityWithImpulses(isi, in.Source, y, noise, SweepOptions());
        }
        return row;
    } catch (const std::invalid_argument&) {
        throw Exception(At(alpha) +
                        "помехи не рассчитываются: отсчеты импульса или отклик на импульсную помеху "
                        "не являются конечными числами");
    }
}

// The most threads a sweep runs on: each holds a pulse, whose transforms at the least
// roll-offs reach tens of megabytes.
constexpr unsigned MostRowWorkers = 4;

// The best row of the sweep by the criterion. Criterion 2 ranks by log10 P_e: rows
// with P_e exactly 0 first, then rows whose P_e lies below the impulse law's floor
// (only bounded); within either group the least σ_Σ decides.
std::size_t BestRow(const std::vector<Row>& rows, suite::OptimumCriterion criterion, bool* byDeviation) {
    *byDeviation = false;
    const auto leastDeviation = [&](const std::function<bool(const Row&)>& among) {
        std::size_t best = rows.size();
        for (std::size_t a = 0; a < rows.size(); ++a)
            if (among(rows[a]) && (best == rows.size() || rows[a].Deviation < rows[best].Deviation)) best = a;
        return best;
    };
    if (criterion == suite::OptimumCriterion::LeastDeviation)
        return leastDeviation([](const Row&) { return true; });
    const std::size_t impossible =
        leastDeviation([](const Row& r) { return std::isinf(r.ErrorProbability.Log10); });
    if (impossible < rows.size()) {
        *byDeviation = true;
        return impossible;
    }
    const std::size_t bounded = leastDeviation([](const Row& r) { return !r.ErrorProbability.Resolved; });
    if (bounded < rows.size()) {
        *byDeviation = true;
        return bounded;
    }
    std::size_t best = 0;
    for (std::size_t a = 1; a < rows.size(); ++a)
        if (rows[a].ErrorProbability.Log10 < rows[best].ErrorProbability.Log10) best = a;
    return best;
}

// The optimum: the best row, refined by Brent's method between its neighbours (within
// the sweep at its ends) with every term computed at each roll-off tried, σn by the
// noise analysis's formula; criterion 2 in the logarithm. A refinement that finds
// nothing better than the row itself (both computed alike) keeps the row's roll-off.
Optimum FindOptimum(Workspace& workspace, const optimum::Inputs& in, const model::IsiCode& code,
                    const std::vector<Row>& rows) {
    Optimum o;
    o.GridRow = BestRow(rows, in.Parameters.Criterion, &o.ByDeviation);
    const std::vector<double>& alphas = in.Sweep->RollOffs;
    const auto noiseAt = [&](double alpha) { return suite::ThermalNoiseAt(workspace, *in.Sweep, alpha); };
    const bool byDeviation =
        in.Parameters.Criterion == suite::OptimumCriterion::LeastDeviation || o.ByDeviation;
    const auto objective = [&](double alpha) {
        if (byDeviation) return RowAt(in, code, alpha, noiseAt(alpha), false).Deviation;
        // A P_e of exactly 0 would stop the parabolas: the least double stands for it.
        return std::max(RowAt(in, code, alpha, noiseAt(alpha), true).ErrorProbability.Log10,
                        -std::numeric_limits<double>::max());
    };
    double alpha = alphas[o.GridRow];
    if (alphas.size() >= 2) {
        o.Low = alphas[o.GridRow == 0 ? 0 : o.GridRow - 1];
        o.High = alphas[std::min(o.GridRow + 1, alphas.size() - 1)];
        const model::Minimum found = model::MinimiseOn(objective, o.Low, o.High, BrentBits, BrentEvaluations);
        o.Evaluations = found.Evaluations + 1;
        if (found.Value < objective(alpha)) {
            alpha = found.Argument;
            o.Refined = true;
        }
    } else {
        o.Low = o.High = alpha;
    }
    o.At = RowAt(in, code, alpha, noiseAt(alpha), true);
    // Decided by σ_Σ among rows of P_e exactly 0, or below the floor: a refinement
    // that left their group keeps the row.
    const auto group = [](const Row& r) {
        return std::isinf(r.ErrorProbability.Log10) ? 0 : r.ErrorProbability.Resolved ? 2 : 1;
    };
    if (o.ByDeviation && o.Refined && group(o.At) > group(rows[o.GridRow])) {
        alpha = alphas[o.GridRow];
        o.Refined = false;
        o.At = RowAt(in, code, alpha, noiseAt(alpha), true);
    }
    return o;
}

std::string Run(Workspace& workspace) {
    optimum::Inputs in;
    in.Parameters = suite::ReadOptimumParameters(workspace);
    in.Section = suite::ReadSection(workspace);
    in.ChannelAlpha = suite::ReadRollOff(workspace);
    in.Source = ModelSource(suite::ReadImpulseSource(workspace));
    in.Span = suite::ReadIsiParameters(workspace).Span;
    const suite::NoiseSweep sweep = suite::ReadNoiseSweep(workspace);
    in.Sweep = &sweep;
    in.Unit = {sweep.ResultScale(), suite::ResultUnit(sweep.ResultScale())};
    const model::IsiCode code = CodeOf(in.Section.Signal);

    std::vector<Row> rows(sweep.RollOffs.size());
    ForEachRowInParallel(rows.size(), MostRowWorkers, [&](std::size_t a) {
        rows[a] = RowAt(in, code, sweep.RollOffs[a], sweep.Deviations[a], true);
    });
    Optimum best = FindOptimum(workspace, in, code, rows);

    const model::DecisionPulse pulse(in.Section.Link, best.At.Alpha);
    best.SamplingTime = pulse.SamplingTime();
    const model::IsiCase isi(code, pulse.IsiSamples(in.Span));
    const model::EyeDiagram eye = model::MakeEyeDiagram(pulse, isi, in.Parameters.PointsPerTrace,
                                                        in.Parameters.Traces, in.Parameters.Seed);

    const std::array<FileContent, 3> files{{
        {std::string(files::EqualizerTable), optimum::TableText(in, rows, best)},
        {std::string(files::EqualizerGraph), optimum::GraphText(in, rows, best)},
        {std::string(files::EyeDiagramChart), optimum::EyeChartText(in, eye)},
    }};
    workspace.ReplaceFiles(files);

    const double u = in.Unit.Scale;
    const std::string& unit = in.Unit.Name;
    const Row& r = best.At;
    const model::CombinedErrorProbability& pe = r.ErrorProbability;
    std::string log10 = std::isinf(pe.Log10) ? std::string(optimum::MinusInfinityWord) : Num(pe.Log10);
    if (!pe.Resolved) log10 = "<= " + log10;
    return "Оптимальный коэффициент скругления alpha = " + Num(r.Alpha) + " (критерий " +
           std::to_string(static_cast<int>(in.Parameters.Criterion)) + "): sigma = " + Num(r.Deviation * u) +
           " " + unit + ", защищенность " +
           (std::isinf(r.Protection) ? std::string(optimum::InfinityWord) : Num(r.Protection)) +
           " дБ, log10 P_e " + (pe.Resolved ? "= " : "") + log10 + "\nЗаписаны " + files[0].Name + ", " +
           files[1].Name + ", " + files[2].Name + "\n";
}

constexpr std::array<CalculatorFile, 9> Reads{{
    {MediumParameterFile, "участок кабеля (программа 11)"},
    {suite::EqualiserInputFile, "корректор (программа 13)"},
    {suite::SignalInputFile, "код линии, импульс и вероятность единицы (форма сигнала, программа 14)"},
    {suite::ChannelInputFile,
     "коэффициент скругления alpha канала, для сравнения с оптимумом (программа 12)"},
    {suite::SourceInputFile, "источник импульсной помехи (программа 10)"},
    {suite::IsiInputFile, "число S соседних символов межсимвольной помехи (программа 6)"},
    {files::NoiseParameters,
     "коэффициенты скругления развертки, единица результата ResultScale (расчет шума)"},
    {files::NoiseChartData, "СКО теплового шума по коэффициентам скругления (расчет шума)"},
    {files::ChannelResponseData, "АЧХ участка кабеля: СКО шума между узлами развертки (программа 11)"},
}};
constexpr std::array<CalculatorFile, 3> Writes{{
    {files::EqualizerTable,
     "по коэффициентам скругления: СКО шума, импульсной и межсимвольной помех, h0, суммарное СКО, "
     "защищенность, вероятность ошибки от всех трех помех вместе; оптимум (Программа → КУ опт. → Расчет, "
     "верхнее поле)"},
    {files::EqualizerGraph, "текстовый график критерия по коэффициентам скругления (нижнее поле)"},
    {files::EyeDiagramChart, "глаз-диаграмма при оптимальном коэффициенте скругления (График → РГД)"},
}};

}  // namespace

const CalculatorDescription& OptimumCalculator() {
    static const CalculatorDescription calculator{
        4,
        "quellin-optimum",
        "оптимальный коэффициент скругления корректора и глаз-диаграмма",
        "Оптимальный коэффициент скругления alpha корректирующего усилителя (программа 4\n"
        "комплекса). По развертке alpha расчета шума: СКО теплового шума, импульсной помехи\n"
        "(теорема Кэмпбелла) и межсимвольной помехи (точный закон по цепи Маркова кода)\n"
        "на входе решающего устройства, суммарное СКО, защищенность и вероятность ошибки\n"
        "от всех трех помех вместе (единый закон, а не сумма дисперсий). Оптимум по\n"
        "критерию (минимум СКО или минимум вероятности ошибки) уточняется методом Брента\n"
        "между соседними узлами; при нем - глаз-диаграмма: худшие последовательности\n"
        "символов и случайные. Нужен расчет шума (output_app_2_cdn.txt) на тех же\n"
        "входных данных.\n",
        &suite::OptimumInputLayout(),
        Reads,
        Writes,
        &Run,
    };
    return calculator;
}
