#pragma once
// What calculator 6 computes, as its texts take it, and the five texts. Every
// deviation, interference value and abscissa is written in the result unit of
// "input_app_2.txt" (volts times ResultScale), every density in its reciprocal.

#include <string>
#include <vector>

#include "model/Isi.h"
#include "suite/NoiseSweep.h"
#include "suite/SuiteInputs.h"

namespace isicalc {

// The unit of the texts: values in volts are multiplied by Scale and called Name.
struct ResultUnit {
    double Scale = 1;
    std::string Name;  // "мкВ"
};

// The interference at the channel's roll-off, with its density.
struct DensityCase {
    double Alpha = 0;                  // of "input_app_12.txt"
    double SamplingTime = 0;           // t_s, µs
    std::vector<double> Samples;       // x_{−S} … x_S, V (x_0 = h0)
    model::IsiSummary Summary;         // V
    model::IsiDensity Density;         // V and 1/V
    bool RangeFromInput = false;       // X as given in "input_app_6.txt", not found from D or h0
    double NoiseDeviation = 0;         // σn(α), V, by the noise analysis's formula
    model::IsiErrorProbability Alone;  // the interference alone
    model::IsiErrorProbability Noisy;  // with the thermal noise
};

// One roll-off of the sweep.
struct SweepRow {
    double Alpha = 0;
    double H0 = 0;              // V
    double Deviation = 0;       // σ_ISI, V
    double PeakDistortion = 0;  // D, V
    double EyeOpening = 0;      // V
    double NoiseDeviation = 0;  // σn(α_A), V, from the noise chart file
    model::IsiErrorProbability Alone;
    model::IsiErrorProbability Noisy;
};

struct Inputs {
    suite::Section Section;
    suite::IsiParameters Parameters;
    const suite::NoiseSweep* Sweep = nullptr;
    ResultUnit Unit;
};

// files::IsiDensityChart: W(x_j) in 1/unit, x step CurveStep(M). Throws Exception
// when a density is beyond the single range.
std::string DensityChartText(const Inputs& inputs, const DensityCase& density);
// files::IsiDensityTable, files::IsiDensityGraph.
std::string DensityTableText(const Inputs& inputs, const DensityCase& density);
std::string DensityGraphText(const Inputs& inputs, const DensityCase& density);
// files::ButtonIsiGain ("Gд мсп"), files::ButtonIsiNoiseGain ("Gш ку мсп").
std::string SweepIsiText(const Inputs& inputs, const std::vector<SweepRow>& rows);
std::string SweepIsiNoiseText(const Inputs& inputs, const std::vector<SweepRow>& rows);

}  // namespace isicalc
