/*
 * Describes the noise command as step 2 of the chain and runs every step in order over one
 * workspace. RunChain passes each completed step's summary to done. On an exception it calls
 * failed with that step and rethrows, so no later step starts.
 */
#include "calculators/Chain.h"

#include <array>

#include "calculators/Registry.h"
#include "medium/MediumCalculator.h"
#include "noise/NoiseAnalysis.h"
#include "textdata/SiblingFiles.h"

namespace {

constexpr std::array<CalculatorFile, 2> NoiseReads{{
    {files::NoiseParameters, "параметры расчета шума"},
    {files::ChannelResponseData, "АЧХ участка кабеля (программа 11)"},
}};
constexpr std::array<CalculatorFile, 4> NoiseWrites{{
    {files::NoiseReport, "отчет"},
    {files::NoiseDeviationTable, "таблица СКО шума"},
    {files::NoiseTextChart, "текстовый график"},
    {files::NoiseChartData, "данные графика \"Шум\""},
}};

std::string RunNoise(Workspace& workspace) {
    RunNoiseAnalysis(workspace);
    // The summary is a fixed list of the written files; the analysis call returns nothing to
    // report.
    return "Записаны output_app_2.txt, output_app_2_ddn.txt, output_app_2_gdn.txt, output_app_2_cdn.txt\n";
}

}  // namespace

const CalculatorDescription& NoiseStep() {
    static const CalculatorDescription step{
        2,           "quellin-noise", "тепловой шум на входе решающего устройства", "", nullptr, NoiseReads,
        NoiseWrites, &RunNoise,
    };
    return step;
}

std::vector<const CalculatorDescription*> ChainSteps() {
    // The medium and the noise come first because the registry's calculators read what they write.
    std::vector<const CalculatorDescription*> steps = {&MediumCalculator(), &NoiseStep()};
    for (const CalculatorDescription* calculator : SuiteCalculators()) steps.push_back(calculator);
    return steps;
}

void RunChain(Workspace& workspace,
              const std::function<void(const CalculatorDescription&, const std::string& summary)>& done,
              const std::function<void(const CalculatorDescription&)>& failed) {
    for (const CalculatorDescription* step : ChainSteps()) {
        std::string summary;
        try {
            summary = step->Run(workspace);
        } catch (...) {
            failed(*step);
            // done is called outside the try, so an exception thrown by done propagates without
            // failed being called.
            throw;
        }
        done(*step, summary);
    }
}
