#pragma once
// What calculator 4 computes, as its texts take it, and the three texts. Every
// deviation and voltage is written in the result unit of "input_app_2.txt" (volts
// times ResultScale).

#include <cstddef>
#include <string>
#include <vector>

#include "model/CombinedError.h"
#include "model/EyeDiagram.h"
#include "model/ImpulseNoise.h"
#include "suite/NoiseSweep.h"
#include "suite/SuiteInputs.h"

namespace optimum {

// The unit of the texts: values in volts are multiplied by Scale and called Name.
struct ResultUnit {
    double Scale = 1;
    std::string Name;  // "мкВ"
};

// Every term at one roll-off.
struct Row {
    double Alpha = 0;
    double H0 = 0;                // V
    double NoiseDeviation = 0;    // σn, V
    double ImpulseDeviation = 0;  // σ_imp by Campbell, V
    double ImpulseMean = 0;       // the mean shift of a one-sign stream, V
    double IsiDeviation = 0;      // σ_ISI about the mean, V
    double EyeOpening = 0;        // of the intersymbol interference alone, V
    double Deviation = 0;         // σ_Σ = √(σn² + σ_imp² + σ_ISI²), V
    double Protection = 0;        // dB; +∞ for σ_Σ = 0
    model::CombinedErrorProbability ErrorProbability;
};

// The best roll-off and how it was found.
struct Optimum {
    Row At;
    double SamplingTime = 0;   // t_s at the optimum, µs
    std::size_t GridRow = 0;   // the best row of the sweep, from 0
    double Low = 0, High = 0;  // the interval Brent's method searched (Low = High: none)
    bool Refined = false;      // it found a roll-off better than the grid's
    int Evaluations = 0;
    // Criterion 2 with P_e below the impulse law's floor (only bounded) at some
    // roll-offs: the least σ_Σ among them decided.
    bool ByDeviation = false;
};

struct Inputs {
    suite::Section Section;
    int Span = 0;             // of "input_app_6.txt"
    double ChannelAlpha = 0;  // of "input_app_12.txt"
    model::ImpulseSource Source;
    suite::OptimumParameters Parameters;
    const suite::NoiseSweep* Sweep = nullptr;
    ResultUnit Unit;
};

// files::EqualizerTable: the parameters, the table over the sweep, the optimum.
std::string TableText(const Inputs& inputs, const std::vector<Row>& rows, const Optimum& optimum);
// files::EqualizerGraph: a text chart of the criterion over the sweep.
std::string GraphText(const Inputs& inputs, const std::vector<Row>& rows, const Optimum& optimum);
// files::EyeDiagramChart: p points per trace, m traces, the x step
// 800 div (q·(p − 1)) with q = 50 div p (the points lie q x steps apart), the values
// in the result unit. Throws Exception when a value is beyond the single range.
std::string EyeChartText(const Inputs& inputs, const model::EyeDiagram& eye);
// The x step of the eye diagram's file for p points per trace.
int EyeStep(int pointsPerTrace);

// The word for a logarithm of 0 (P_e exactly 0) and for an infinite protection.
inline constexpr std::string_view MinusInfinityWord = "-беск.";
inline constexpr std::string_view InfinityWord = "беск.";
// The mark of a P_e that is only an upper bound.
inline constexpr std::string_view BoundWord = "граница";

}  // namespace optimum
