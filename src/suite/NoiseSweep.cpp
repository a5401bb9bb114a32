/*
 * Brings the noise calculation's parameters and results into the suite. ReadNoiseSweep checks the
 * parameters, rebuilds the roll-offs the noise run swept and reads one deviation per roll-off from
 * the chart file. ThermalNoiseAt recomputes the deviation at any single roll-off. Both divide by
 * ResultScale, whose unit ResultUnit names, and each refusal is an Exception with a Russian
 * message.
 */
#include "suite/NoiseSweep.h"

#include <cmath>
#include <string>

#include "core/Errors.h"
#include "noise/NoiseDeviations.h"
#include "textdata/DoubleFormat.h"
#include "textdata/FieldMessages.h"
#include "textdata/NumberStream.h"
#include "textdata/SiblingFiles.h"
#include "textdata/Workspace.h"

namespace suite {

namespace {

constexpr float FirstRollOff = 0.00001f;

std::string RunTheNoiseFirst() {
    return ": выполните сначала расчет шума (quellin-noise или Программа → Шум → Расчет) на этих входных "
           "данных";
}

}  // namespace

NoiseSweep ReadNoiseSweep(Workspace& workspace) {
    NoiseSweep sweep;
    {
        NumberInputStream stream(workspace.OpenInput(files::NoiseParameters));
        sweep.Parameters = ReadNoiseParameters(stream);
    }
    const std::int32_t s = sweep.Parameters.SweepCount;
    if (s < 1) {
        throw Exception(FilePrefix(files::NoiseParameters) +
                        ": поле SweepCount = 0, а расчетам комплекса нужна хотя бы одна точка");
    }
    // Written as !(x > 0) so that NaN fails too; infinity is caught by the isfinite test.
    if (!(sweep.Parameters.ResultScale > 0) || !std::isfinite(sweep.Parameters.ResultScale)) {
        throw Exception(FilePrefix(files::NoiseParameters) +
                        ": поле ResultScale = " + FormatFloat(sweep.Parameters.ResultScale) +
                        ", а расчетам комплекса нужно число больше 0");
    }
    // The roll-offs as the noise analysis reaches them: single-precision additions.
    const float step = static_cast<float>(1.0L / s);
    float alpha = FirstRollOff;
    for (std::int32_t a = 1; a <= s; ++a) {
        sweep.RollOffs.push_back(alpha);
        // Each sum is rounded back to float, so the values are float neighbours of the exact sums
        // rather than exact multiples of the step.
        alpha = static_cast<float>(alpha + static_cast<long double>(step));
    }

    NumberInputStream chart(workspace.OpenInput(files::NoiseChartData));
    // Checked before any read, so a missing file is reported as unopenable rather than as a count
    // mismatch.
    if (chart.State() == StreamState::Failed) {
        std::string message = FilePrefix(files::NoiseChartData) + " не открывается для чтения";
        if (!chart.OpenFailureReason().empty()) message += ": " + chart.OpenFailureReason();
        throw Exception(message + RunTheNoiseFirst());
    }
    std::int32_t count = 0, xStep = 0;
    // xStep is read only to get past it. The count must equal SweepCount, so a chart of 10 points
    // against s = 4 is refused.
    if (!chart.ReadInt(count) || !chart.ReadInt(xStep) || count != s) {
        throw Exception(FilePrefix(files::NoiseChartData) +
                        " не соответствует input_app_2.txt (SweepCount = " + std::to_string(s) + ")" +
                        RunTheNoiseFirst());
    }
    for (std::int32_t a = 1; a <= s; ++a) {
        float value = 0;
        if (!ReadFloatOfField(chart, value, files::NoiseChartData, "значение " + std::to_string(a)) ||
            !std::isfinite(value) || value < 0) {
            throw Exception(FilePrefix(files::NoiseChartData) + ": значение " + std::to_string(a) +
                            " не прочитано или не является СКО шума" + RunTheNoiseFirst());
        }
        sweep.Deviations.push_back(static_cast<double>(value) / sweep.Parameters.ResultScale);
    }
    return sweep;
}

double ThermalNoiseAt(Workspace& workspace, const NoiseSweep& sweep, double alpha) {
    NumberInputStream stream(workspace.OpenInput(files::ChannelResponseData));
    // The response file is read again on each call, and the deviation is computed in float at
    // alpha rounded to float.
    const ChannelResponse response = ReadChannelResponse(sweep.Parameters.ResponseCount, stream);
    const float deviation = NoiseDeviationAtRollOff(sweep.Parameters, response, static_cast<float>(alpha));
    if (!std::isfinite(deviation) || deviation < 0) {
        throw Exception("СКО теплового шума при коэффициенте скругления " + FormatDouble(alpha) +
                        " не рассчитывается: " + FormatFloat(deviation));
    }
    return static_cast<double>(deviation) / sweep.Parameters.ResultScale;
}

std::string ResultUnit(double resultScale) {
    // The comparisons are exact, and only these four scales have names. Any other scale, such as
    // 2000, comes out as "В·" followed by the scale.
    if (resultScale == 1e6) return "мкВ";
    if (resultScale == 1e3) return "мВ";
    if (resultScale == 1) return "В";
    if (resultScale == 1e9) return "нВ";
    return "В·" + FormatDouble(resultScale);
}

}  // namespace suite
