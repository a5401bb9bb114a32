/*
 * Describes calculator 11 to the suite: its number, command name, title, help text, input layout,
 * the three files it writes and the function that runs it. Run computes the medium through
 * RunMedium. It returns a Russian report of the attenuation and gain at half the symbol rate,
 * followed by the names of the written files.
 */
#include "medium/MediumCalculator.h"

#include <array>

#include "medium/MediumInputs.h"
#include "medium/MediumRun.h"
#include "textdata/DoubleFormat.h"
#include "textdata/SiblingFiles.h"

namespace {

// Each written file comes with a Russian note on where its data is used. Run's report lists the
// same files in the same order.
constexpr std::array<CalculatorFile, 3> Writes{{
    {files::ChannelResponseData, "АЧХ участка для расчета шума (quellin-noise, Программа → Шум → Расчет)"},
    {files::MediumResponse,
     "АЧХ участка: таблица частоты, затухания и коэффициента передачи (Конфигурация → Среда, верхнее поле)"},
    {files::MediumImpulse, "импульсная характеристика участка (нижнее поле)"},
}};

std::string Run(Workspace& workspace) {
    const MediumSummary summary = RunMedium(workspace);
    const MediumResult& r = summary.Result;
    return "Затухание на полутактовой частоте " + FormatDouble(r.NyquistFrequencyMHz) +
           " МГц: " + FormatDouble(r.NyquistAttenuationDb) + " дБ, K = " + FormatDouble(r.NyquistGain) +
           "\nЗаписаны " + std::string(files::ChannelResponseData) + ", " +
           std::string(files::MediumResponse) + ", " + std::string(files::MediumImpulse) + "\n";
}

}  // namespace

const CalculatorDescription& MediumCalculator() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const CalculatorDescription calculator{
        11,
        "quellin-medium",
        "участок кабеля",
        "Расчет участка кабеля (среда передачи, программа 11 комплекса): затухание по закону\n"
        "поверхностного эффекта A(f) = a0·L·sqrt(f/f0) дБ, коэффициент передачи\n"
        "K(f) = 10^(-A(f)/20), импульсная характеристика минимально-фазового участка.\n"
        "ResponseCount должно быть равно ResponseCount в input_app_2.txt.\n",
        &MediumInputLayout(),
        {},
        Writes,
        &Run,
    };
    return calculator;
}
