#pragma once
// What calculator 1 computes at each roll-off of the noise's sweep, as its texts take
// it, and its five texts. Every deviation is written in the result unit of
// "input_app_2.txt" (volts times ResultScale).

#include <string>
#include <vector>

#include "model/ImpulseDistribution.h"
#include "model/ImpulseNoise.h"
#include "suite/NoiseSweep.h"
#include "suite/SuiteInputs.h"

namespace impulsecalc {

// The lattice of the law at each roll-off of the sweep, and the grid of y(t): a
// quarter of the model's cells and half its samples of y, so that a sweep of 199
// roll-offs stays within a second on two processors. Against 2^16 cells and 64
// samples of y per 1/(2B), P_e then moves by less than 1e-3 of itself for the
// exponential amplitude law and by up to about 5e-3 for the fixed one, whose tail ends
// in a cliff at U·max y (measured over the demo's section with resolved P_e from
// 1e-10 to 1e-5); the texts say so.
inline constexpr std::size_t SweepCells = std::size_t{1} << 14;
inline constexpr model::InterferenceGridOptions SweepGrid{2048, 8};

// One roll-off of the sweep.
struct SweepRow {
    double Alpha = 0;
    double H0 = 0;              // V
    double Deviation = 0;       // σ_imp, V
    double MeanShift = 0;       // ν·E[A·s]·τ·E(0), V
    double NoiseDeviation = 0;  // σn(α_A), V, from the noise chart file
    model::BoundedValue Alone;  // P_e of the impulse interference alone
    model::BoundedValue Noisy;  // P_e of the interference and the thermal noise together
};

struct Inputs {
    suite::Section Section;
    model::ImpulseSource Source;
    const suite::NoiseSweep* Sweep = nullptr;
    double Scale = 1;  // volts to the result unit
    std::string Unit;  // "мкВ"
};

// files::InterferenceChart: σ_imp(α_A) in the result unit, x step CanvasScaleX, as the
// noise's chart file. Throws Exception when a value is beyond the single range.
std::string ChartText(const Inputs& inputs, const std::vector<SweepRow>& rows);
// files::InterferenceTable, files::InterferenceGraph: the table and the text chart of
// σ_imp over the sweep.
std::string TableText(const Inputs& inputs, const std::vector<SweepRow>& rows);
std::string GraphText(const Inputs& inputs, const std::vector<SweepRow>& rows);
// files::ButtonImpulseGain ("Gд имп"), files::ButtonImpulseNoiseGain ("Gш ку имп").
std::string ImpulseGainText(const Inputs& inputs, const std::vector<SweepRow>& rows);
std::string ImpulseNoiseGainText(const Inputs& inputs, const std::vector<SweepRow>& rows);

}  // namespace impulsecalc
