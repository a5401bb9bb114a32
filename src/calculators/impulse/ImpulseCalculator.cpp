/*
 * Runs calculator 1: for each roll-off of the thermal-noise sweep it works out the impulse
 * interference at the decision device and the error probability it causes. It first reads the
 * cable section, the impulse source and the noise sweep, and computes the line code's level
 * probabilities once. It then fills one SweepRow per roll-off on up to MostWorkers threads,
 * pairing each roll-off with the noise deviation at the same index. From those rows it builds the
 * five impulsecalc texts and writes them together. It returns a summary of the range of sigma_imp
 * and the worst error probability with noise.
 */
#include "calculators/impulse/ImpulseCalculator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "calc/PaneText.h"
#include "calc/ParallelRows.h"
#include "calculators/impulse/ImpulseTexts.h"
#include "core/Errors.h"
#include "medium/MediumInputs.h"
#include "model/LineCode.h"
#include "suite/ImpulseInterference.h"
#include "suite/NoiseSweep.h"
#include "suite/SuiteInputs.h"
#include "suite/SuiteTexts.h"
#include "textdata/SiblingFiles.h"
#include "textdata/Workspace.h"

namespace {

using impulsecalc::SweepRow;

// Each thread holds a pulse (tens of megabytes at the least roll-offs), y(t) and two
// laws.
constexpr unsigned MostWorkers = 4;

// The probabilities of the decided levels −1, 0, +1 under the code's stationary law.
model::LevelProbabilities LevelsOf(const model::SignalParameters& signal) {
    // Only std::invalid_argument from building the symbol chain is turned into an Exception naming
    // the code, p and the signal input file; any other exception passes through unchanged.
    try {
        return model::SymbolLevelProbabilities(model::MakeSymbolChain(signal.Code, signal.MarkProbability));
    } catch (const std::invalid_argument&) {
        throw Exception("Вероятности уровней кода " + std::string(suite::LineCodeName(signal.Code)) +
                        " при вероятности единицы p = " + Num(signal.MarkProbability) +
                        " не рассчитываются (файл \"" + std::string(suite::SignalInputFile) + "\")");
    }
}

// One row of the sweep, built by one worker. The impulse and its y(t) are computed once and then
// used for both laws: once with zero noise (Alone) and once with the sweep's noise (Noisy), both
// on the reduced SweepCells lattice.
SweepRow RowAt(const impulsecalc::Inputs& in, const model::LevelProbabilities& levels, double alpha,
               double noise) {
    const suite::ImpulseAtRollOff impulse =
        suite::ImpulseAt(in.Section, in.Source, alpha, impulsecalc::SweepGrid);
    // The thresholds are those of a pulse that reaches the decision device: one whose
    // sample there is not above 0 carries no symbols (a phase error on a long mismatch).
    if (!(impulse.H0 > 0) || !std::isfinite(impulse.H0)) {
        // The negated comparison also rejects a NaN h0, and std::isfinite rejects infinity. h0 is
        // passed below as the level that sets the code's thresholds, so it must be a positive
        // finite number.
        throw Exception(
            "При коэффициенте скругления alpha = " + Num(alpha) +
            " отсчет импульса в момент стробирования h0 = " + Num(impulse.H0) +
            " В не больше 0: решающее устройство не различает символов (ошибка фазы epsilon, файл \"" +
            std::string(suite::EqualiserInputFile) + "\")");
    }
    SweepRow row;
    row.Alpha = alpha;
    row.H0 = impulse.H0;
    row.Deviation = impulse.Moments.Deviation;
    row.MeanShift = impulse.Moments.MeanShift;
    row.NoiseDeviation = noise;
    const model::LineCode code = in.Section.Signal.Code;
    // The same levels and h0 go to both probabilities, so Alone and Noisy differ only by the
    // thermal noise added to the law.
    row.Alone = model::DecisionErrorProbability(
        suite::ImpulseLaw(impulse, in.Source, 0, impulsecalc::SweepCells), code, levels, impulse.H0);
    row.Noisy = model::DecisionErrorProbability(
        suite::ImpulseLaw(impulse, in.Source, noise, impulsecalc::SweepCells), code, levels, impulse.H0);
    return row;
}

// Compares the unscaled member and applies scale only to the two printed values. For example,
// Deviation values 2e-6 and 5e-6 with scale 1e6 print as "2 … 5". The rows must not be empty,
// because both found iterators are dereferenced.
std::string Range(const std::vector<SweepRow>& rows, double SweepRow::*field, double scale) {
    const auto [low, high] =
        std::minmax_element(rows.begin(), rows.end(),
                            [field](const SweepRow& a, const SweepRow& b) { return a.*field < b.*field; });
    return Num((*low).*field * scale) + " … " + Num((*high).*field * scale);
}

// The inputs are read first, then the rows are computed, then the texts are built, and only then
// are the files written. The summary text is returned last.
std::string Run(Workspace& workspace) {
    impulsecalc::Inputs in;
    in.Section = suite::ReadSection(workspace);
    in.Source = suite::ReadImpulseSource(workspace);
    const suite::NoiseSweep sweep = suite::ReadNoiseSweep(workspace);
    // Points at the local sweep. It stays valid only while Run executes, which covers every use of
    // it by RowAt and by the text builders below.
    in.Sweep = &sweep;
    in.Scale = sweep.ResultScale();
    in.Unit = suite::ResultUnit(in.Scale);
    // Computed once before the parallel loop and shared read-only by every worker.
    const model::LevelProbabilities levels = LevelsOf(in.Section.Signal);

    // One row per roll-off. RowAt indexes sweep.Deviations with the same index, so that vector
    // needs an entry for each roll-off.
    std::vector<SweepRow> rows(sweep.RollOffs.size());
    // Each call writes only its own rows[a], so the workers share no written state. The captured
    // inputs, levels and sweep are only read.
    ForEachRowInParallel(rows.size(), MostWorkers, [&](std::size_t a) {
        rows[a] = RowAt(in, levels, sweep.RollOffs[a], sweep.Deviations[a]);
    });
    const std::array<FileContent, 5> files{{
        {std::string(files::InterferenceChart), impulsecalc::ChartText(in, rows)},
        {std::string(files::InterferenceTable), impulsecalc::TableText(in, rows)},
        {std::string(files::InterferenceGraph), impulsecalc::GraphText(in, rows)},
        {std::string(files::ButtonImpulseGain), impulsecalc::ImpulseGainText(in, rows)},
        {std::string(files::ButtonImpulseNoiseGain), impulsecalc::ImpulseNoiseGainText(in, rows)},
    }};
    // All five texts are built before this call. An exception while building one (ChartText can
    // throw) is therefore raised before ReplaceFiles runs.
    workspace.ReplaceFiles(files);

    // Index of the row with the largest log10 P_e with noise. std::max_element keeps the first of
    // equal maxima, so Log10 values -7, -5, -5 give index 1.
    const std::size_t peak = static_cast<std::size_t>(
        std::max_element(rows.begin(), rows.end(),
                         [](const SweepRow& a, const SweepRow& b) { return a.Noisy.Log10 < b.Noisy.Log10; }) -
        rows.begin());
    return "Импульсная помеха по " + std::to_string(rows.size()) +
           " коэффициентам скругления расчета шума: sigma_imp " +
           Range(rows, &SweepRow::Deviation, in.Scale) + " " + in.Unit +
           ", с тепловым шумом наибольшая P_e = " + suite::BoundedText(rows[peak].Noisy) +
           " (alpha = " + Num(rows[peak].Alpha) + ")\nЗаписаны " + files[0].Name + ", " + files[1].Name +
           ", " + files[2].Name + ", " + files[3].Name + ", " + files[4].Name + "\n";
}

// The files the calculator reads, each with its description, in the order the description lists
// them.
constexpr std::array<CalculatorFile, 6> Reads{{
    {MediumParameterFile, "участок кабеля (программа 11)"},
    {suite::EqualiserInputFile, "корректор (программа 13)"},
    {suite::SignalInputFile, "код линии, импульс и вероятность единицы (форма сигнала, программа 14)"},
    {suite::SourceInputFile, "источник импульсной помехи (программа 10)"},
    {files::NoiseParameters,
     "коэффициенты скругления развертки, единица результата ResultScale (расчет шума)"},
    {files::NoiseChartData, "СКО теплового шума по коэффициентам скругления (расчет шума)"},
}};
// The five outputs, in the same order as the files array built in Run.
constexpr std::array<CalculatorFile, 5> Writes{{
    {files::InterferenceChart, "график СКО импульсной помехи по коэффициентам скругления (График → Помеха)"},
    {files::InterferenceTable,
     "таблица СКО импульсной помехи по коэффициентам скругления (Программа → Помеха → Расчет, верхнее поле)"},
    {files::InterferenceGraph, "текстовый график СКО импульсной помехи (нижнее поле)"},
    {files::ButtonImpulseGain,
     "по коэффициентам скругления: СКО импульсной помехи и вероятность ошибки от нее одной (кнопка Gд имп)"},
    {files::ButtonImpulseNoiseGain,
     "по коэффициентам скругления: СКО шума и импульсной помехи вместе и вероятность ошибки от них (кнопка "
     "Gш "
     "ку имп)"},
}};

}  // namespace

// The description is built on the first call and the same object is returned afterwards. Its third
// slot is nullptr here, where the density calculator passes its input layout.
const CalculatorDescription& ImpulseCalculator() {
    static const CalculatorDescription calculator{
        1,
        "quellin-impulse",
        "импульсная помеха на входе решающего устройства по коэффициентам скругления",
        "Импульсная помеха на входе решающего устройства (программа 1 комплекса): поток\n"
        "Пуассона экспоненциальных импульсов (источник, программа 10) входит в регенератор\n"
        "после кабеля и проходит корректор (программа 13) вместе с сигналом. При каждом\n"
        "коэффициенте скругления alpha развертки расчета шума - СКО помехи по теореме\n"
        "Кэмпбелла и вероятность ошибки по точному закону помехи (без шума и вместе с\n"
        "тепловым шумом, с порогами кода линии). Нужен расчет шума (output_app_2_cdn.txt)\n"
        "на тех же входных данных.\n",
        nullptr,
        Reads,
        Writes,
        &Run,
    };
    return calculator;
}
