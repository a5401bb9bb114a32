#pragma once
// The noise analysis's sweep as the other calculators of the suite read it: the
// roll-offs α_A of "input_app_2.txt" and the thermal noise σn(α_A) that the noise
// command left in "output_app_2_cdn.txt", so that row A of every sweep lines up with
// sample A of the noise chart; and σn at a roll-off off the sweep by the noise
// analysis's own formula on the same input files.

#include <vector>

#include "noise/NoiseInputs.h"

class Workspace;

namespace suite {

struct NoiseSweep {
    NoiseParameters Parameters;      // of "input_app_2.txt"
    std::vector<double> RollOffs;    // α_A, A = 1 … s, as the noise analysis reaches them
    std::vector<double> Deviations;  // σn(α_A), V (the chart's values over ResultScale)
    // The unit the suite writes deviations in: volts times ResultScale ("мкВ" for 10^6).
    double ResultScale() const { return Parameters.ResultScale; }
};

// Reads "input_app_2.txt" (by the noise command's own rules) and
// "output_app_2_cdn.txt". Throws Exception naming the file when the chart file is
// missing, malformed, or holds another number of samples than SweepCount (the noise
// command has not been run on these parameters), or when ResultScale is not a
// positive number.
NoiseSweep ReadNoiseSweep(Workspace& workspace);

// σn at `alpha` (0 < α ≤ 1), V: one row of the noise analysis on "input_app_2.txt"
// and "output_app_11_dachx.txt", as the sweep computes its rows. Throws what the
// readers and the noise computation throw.
double ThermalNoiseAt(Workspace& workspace, const NoiseSweep& sweep, double alpha);

// The unit name of ResultScale for the texts: "мкВ" for 10^6, "мВ" for 10^3, "В"
// for 1, otherwise "В·<scale>".
std::string ResultUnit(double resultScale);

}  // namespace suite
