#include "calculators/isi/IsiCalculator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "calc/PaneText.h"
#include "calc/ParallelRows.h"
#include "calculators/isi/IsiTexts.h"
#include "core/Errors.h"
#include "medium/MediumInputs.h"
#include "model/DecisionPulse.h"
#include "model/LineCode.h"
#include "suite/NoiseSweep.h"
#include "suite/SuiteInputs.h"
#include "suite/SuiteTexts.h"
#include "textdata/SiblingFiles.h"
#include "textdata/Workspace.h"

namespace {

using isicalc::DensityCase;
using isicalc::SweepRow;

// The grid of a closed eye's error probability over the sweep: a quarter of the
// model's default, so that a sweep of 199 roll-offs whose first tenth closes the eye
// of HDB3 at S = 100 stays within a second; such a row's P_e is then good to about
// 1e-2 of itself instead of 1e-3 (the texts say which rows). Open eyes, and the
// table at the channel's roll-off, are computed as the model does by default.
constexpr model::IsiErrorOptions SweepOptions{1e-9, 2048, 512};

// The model refuses only a chain that degenerates in double precision: a mark
// probability so near 0 or 1 that the stationary law is lost in rounding, or that
// the code sends one level only.
model::IsiCode CodeOf(const model::SignalParameters& signal) {
    try {
        return model::IsiCode(model::MakeSymbolChain(signal.Code, signal.MarkProbability));
    } catch (const std::invalid_argument&) {
        throw Exception(suite::DegenerateChainMessage("Межсимвольная помеха", "не рассчитывается", signal));
    }
}

// The interference of the pulse at its roll-off. A pulse whose sample at the
// decision instant is not above 0 cannot carry symbols: the sampling instant has left
// the pulse (a phase error on a long mismatch).
model::IsiCase CaseOf(const model::IsiCode& code, const model::DecisionPulse& pulse, int span) {
    const double h0 = pulse.H0();
    const std::string where = "При коэффициенте скругления alpha = " + Num(pulse.Alpha()) + " ";
    if (!(h0 > 0) || !std::isfinite(h0)) {
        throw Exception(
            where + "отсчет импульса в момент стробирования h0 = " + Num(h0) +
            " В не больше 0: решающее устройство не различает символов (ошибка фазы epsilon, файл \"" +
            std::string(suite::EqualiserInputFile) + "\")");
    }
    try {
        return model::IsiCase(code, pulse.IsiSamples(span));
    } catch (const std::invalid_argument&) {
        throw Exception(where + "отсчеты импульса x_n не являются конечными числами");
    }
}

// P_e with Gaussian noise of deviation `sigma` (V). The model leaves a noise below
// 1e-100·h0 alone, as no figure of this suite comes near it.
model::IsiErrorProbability ErrorProbability(const model::IsiCase& isi, double sigma, double alpha,
                                            const model::IsiErrorOptions& options = {}) {
    if (sigma > 0 && sigma < 1e-100 * isi.Summary().H0) {
        throw Exception("При коэффициенте скругления alpha = " + Num(alpha) + " СКО теплового шума " +
                        Num(sigma) +
                        " В меньше 1e-100·h0: вероятность ошибки при таком шуме не рассчитывается");
    }
    return isi.ErrorProbability(sigma, options);
}

DensityCase DensityAt(const suite::Section& section, const suite::IsiParameters& parameters,
                      const model::IsiCode& code, double alpha, double resultScale, double noise) {
    const model::DecisionPulse pulse(section.Link, alpha);
    const model::IsiCase isi = CaseOf(code, pulse, parameters.Span);
    DensityCase d;
    d.Alpha = alpha;
    d.SamplingTime = pulse.SamplingTime();
    d.Samples = pulse.IsiSamples(parameters.Span);
    d.Summary = isi.Summary();
    d.RangeFromInput = parameters.HalfRange > 0;
    const double halfRange = model::IsiDensityHalfRange(parameters.HalfRange / resultScale, d.Summary);
    d.Density = model::BinIsiDensity(isi.Distribution(), parameters.Points, halfRange);
    d.NoiseDeviation = noise;
    d.Alone = isi.ErrorProbability(0);
    d.Noisy = ErrorProbability(isi, noise, alpha);
    return d;
}

SweepRow RowAt(const model::LinkParameters& link, const model::IsiCode& code, int span, double alpha,
               double noise) {
    const model::DecisionPulse pulse(link, alpha);
    const model::IsiCase isi = CaseOf(code, pulse, span);
    const model::IsiSummary& s = isi.Summary();
    SweepRow row;
    row.Alpha = alpha;
    row.H0 = s.H0;
    row.Deviation = s.Deviation;
    row.PeakDistortion = s.PeakDistortion;
    row.EyeOpening = s.EyeOpening;
    row.NoiseDeviation = noise;
    row.Alone = isi.ErrorProbability(0, SweepOptions);
    row.Noisy = ErrorProbability(isi, noise, alpha, SweepOptions);
    return row;
}

// The most threads a sweep runs on: each holds a pulse, whose transforms at the least
// roll-offs reach tens of megabytes.
constexpr unsigned MostWorkers = 4;

// The rows of the sweep, each roll-off on its own (a pulse, its interference, both
// error probabilities), shared among the processors: a roll-off that closes the eye
// costs tens of times one that leaves it open. The first failure in the sweep's order
// is the one reported.
std::vector<SweepRow> SweepRows(const suite::Section& section, const model::IsiCode& code, int span,
                                const suite::NoiseSweep& sweep) {
    std::vector<SweepRow> rows(sweep.RollOffs.size());
    ForEachRowInParallel(rows.size(), MostWorkers, [&](std::size_t a) {
        rows[a] = RowAt(section.Link, code, span, sweep.RollOffs[a], sweep.Deviations[a]);
    });
    return rows;
}

std::string Run(Workspace& workspace) {
    isicalc::Inputs in;
    in.Section = suite::ReadSection(workspace);
    const double alpha = suite::ReadRollOff(workspace);
    in.Parameters = suite::ReadIsiParameters(workspace);
    const suite::NoiseSweep sweep = suite::ReadNoiseSweep(workspace);
    in.Sweep = &sweep;
    in.Unit = {sweep.ResultScale(), suite::ResultUnit(sweep.ResultScale())};
    const double noise = suite::ThermalNoiseAt(workspace, sweep, alpha);
    const model::IsiCode code = CodeOf(in.Section.Signal);

    const DensityCase density = DensityAt(in.Section, in.Parameters, code, alpha, in.Unit.Scale, noise);
    const std::vector<SweepRow> rows = SweepRows(in.Section, code, in.Parameters.Span, sweep);
    const std::array<FileContent, 5> files{{
        {std::string(files::IsiDensityChart), isicalc::DensityChartText(in, density)},
        {std::string(files::IsiDensityTable), isicalc::DensityTableText(in, density)},
        {std::string(files::IsiDensityGraph), isicalc::DensityGraphText(in, density)},
        {std::string(files::ButtonIsiGain), isicalc::SweepIsiText(in, rows)},
        {std::string(files::ButtonIsiNoiseGain), isicalc::SweepIsiNoiseText(in, rows)},
    }};
    workspace.ReplaceFiles(files);

    const double u = in.Unit.Scale;
    const std::string& unit = in.Unit.Name;
    const model::IsiSummary& s = density.Summary;
    return "Межсимвольная помеха при alpha = " + Num(alpha) + ", S = " + std::to_string(in.Parameters.Span) +
           ": sigma_ISI = " + Num(s.Deviation * u) + " " + unit + ", D = " + Num(s.PeakDistortion * u) + " " +
           unit + ", раскрыв глаза " + Num(s.EyeOpening * u) + " " + unit +
           ", с тепловым шумом log10 P_e = " + suite::Log10Text(density.Noisy.Log10) + "\nЗаписаны " +
           files[0].Name + ", " + files[1].Name + ", " + files[2].Name + ", " + files[3].Name + ", " +
           files[4].Name + "\n";
}

constexpr std::array<CalculatorFile, 7> Reads{{
    {MediumParameterFile, "участок кабеля (программа 11)"},
    {suite::EqualiserInputFile, "корректор (программа 13)"},
    {suite::SignalInputFile, "код линии, импульс и вероятность единицы (форма сигнала, программа 14)"},
    {suite::ChannelInputFile, "коэффициент скругления alpha канала (программа 12)"},
    {files::NoiseParameters,
     "коэффициенты скругления развертки, единица результата ResultScale (расчет шума)"},
    {files::NoiseChartData, "СКО теплового шума по коэффициентам скругления (расчет шума)"},
    {files::ChannelResponseData, "АЧХ участка кабеля: СКО шума при alpha канала (программа 11)"},
}};
constexpr std::array<CalculatorFile, 5> Writes{{
    {files::IsiDensityChart, "график W(x) плотности вероятности межсимвольной помехи (График → W п.в. мсп)"},
    {files::IsiDensityTable,
     "h0, отсчеты x_n, sigma_ISI, D, крайние значения помехи, раскрыв глаза, вероятность ошибки и таблица "
     "W(x) "
     "(Программа → W п.в. мсп. помех → Расчет, верхнее поле)"},
    {files::IsiDensityGraph, "текстовый график W(x) (нижнее поле)"},
    {files::ButtonIsiGain,
     "по коэффициентам скругления: sigma_ISI, D, раскрыв глаза и вероятность ошибки от помехи (кнопка Gд "
     "мсп)"},
    {files::ButtonIsiNoiseGain,
     "по коэффициентам скругления: СКО шума и помехи вместе и вероятность ошибки от них (кнопка Gш ку мсп)"},
}};

}  // namespace

const CalculatorDescription& IsiCalculator() {
    static const CalculatorDescription calculator{
        6,
        "quellin-isi",
        "межсимвольная помеха, ее плотность вероятности и вероятность ошибки",
        "Межсимвольная помеха на входе решающего устройства (программа 6 комплекса):\n"
        "I = сумма a_(k-n)·x_n по S соседним символам с каждой стороны, x_n - отсчеты\n"
        "импульса участка (кабель 11, корректор 13, сигнал 14, канал 12). Закон I точный,\n"
        "по цепи Маркова кода; из него СКО, пиковое значение D, крайние значения при каждом\n"
        "решаемом символе, раскрыв глаза, плотность W(x) в M точках и вероятность ошибки\n"
        "от помехи и вместе с тепловым шумом (на любой глубине хвоста, с log10). При alpha\n"
        "канала - плотность и таблица; по развертке alpha расчета шума - кнопки Gд мсп и\n"
        "Gш ку мсп. Нужен расчет шума (output_app_2_cdn.txt) на тех же входных данных.\n",
        &suite::IsiInputLayout(),
        Reads,
        Writes,
        &Run,
    };
    return calculator;
}
