#pragma once
// The suite's input files and what the calculators make of them: the signal (14),
// the channel's roll-off (12), the impulse source (10), the equaliser (13), the
// charts of the line code's spectrum (5), the intersymbol interference's span and
// density grid (6), the impulse interference's density grid (3), the criterion and
// eye diagram of the best roll-off (4), read field by field (calc/InputFile.h),
// and the regenerator section they describe together with the cable (11).

#include <cstdint>
#include <string_view>

#include "calc/InputFile.h"
#include "model/ImpulseNoise.h"
#include "model/LineCodeSpectrum.h"
#include "model/Link.h"

class Workspace;

namespace suite {

inline constexpr std::string_view SignalInputFile = "input_app_14.txt";
inline constexpr std::string_view ChannelInputFile = "input_app_12.txt";
inline constexpr std::string_view SourceInputFile = "input_app_10.txt";
inline constexpr std::string_view EqualiserInputFile = "input_app_13.txt";
inline constexpr std::string_view SpectrumInputFile = "input_app_5.txt";
inline constexpr std::string_view IsiInputFile = "input_app_6.txt";
inline constexpr std::string_view ImpulseDensityInputFile = "input_app_3.txt";
inline constexpr std::string_view OptimumInputFile = "input_app_4.txt";

const InputFileLayout& SignalInputLayout();
const InputFileLayout& ChannelInputLayout();
const InputFileLayout& SourceInputLayout();
const InputFileLayout& EqualiserInputLayout();
const InputFileLayout& SpectrumInputLayout();
const InputFileLayout& IsiInputLayout();
const InputFileLayout& ImpulseDensityInputLayout();
const InputFileLayout& OptimumInputLayout();

// "input_app_14.txt": LineCode (1 AMI, 2 HDB3, 3 polar NRZ), Amplitude U0 (V, > 0),
// DutyCycle d (0 < d ≤ 1), MarkProbability p (0 < p < 1).
model::SignalParameters ReadSignal(Workspace& workspace);

// "input_app_12.txt": RollOff α of the raised-cosine target, 0 < α ≤ 1.
double ReadRollOff(Workspace& workspace);

// "input_app_10.txt": the impulse interference at the regenerator input: U (V, > 0),
// τ (µs, > 0), ν (per second, ≥ 0), the polarity and the amplitude law, as the model
// takes them.
model::ImpulseSource ReadImpulseSource(Workspace& workspace);

// "input_app_13.txt": NominalLength L_nom (km, ≥ 0), Taps N (0, or odd 3 … 63),
// PhaseError ε (in T, −0.5 < ε < 0.5).
struct EqualiserParameters {
    double NominalLength = 0;
    int Taps = 0;
    double PhaseError = 0;
};
EqualiserParameters ReadEqualiser(Workspace& workspace);

// The largest number of points of a chart of the line code's spectrum.
inline constexpr int MaxSpectrumPoints = 199;

// "input_app_5.txt": Points M of each chart (odd, 3 … MaxSpectrumPoints),
// FrequencyStep (of the symbol rate R, > 0), LagStep (of the symbol interval T, > 0).
model::LineCodeChartParameters ReadSpectrumCharts(Workspace& workspace);

// The largest number of points of the intersymbol interference's density.
inline constexpr int MaxIsiPoints = 199;

// "input_app_6.txt": Span S, the neighbours on each side of the decided symbol whose
// interference counts (1 … model::MaxIsiSpan); Points M of the density (odd,
// 3 … MaxIsiPoints); HalfRange X of the density's abscissa, in the result unit of
// "input_app_2.txt" (µV when ResultScale is 10^6), ≥ 0, 0 for the peak distortion D.
struct IsiParameters {
    int Span = 0;
    int Points = 0;
    double HalfRange = 0;
};
IsiParameters ReadIsiParameters(Workspace& workspace);

// The largest number of points of the impulse interference's density.
inline constexpr int MaxImpulseDensityPoints = 199;

// "input_app_3.txt": Points M of the density (odd, 3 … MaxImpulseDensityPoints);
// HalfRange X of its abscissa in the result unit of "input_app_2.txt", ≥ 0, 0 for the
// least X outside which the probability is below 1e-6.
struct ImpulseDensityParameters {
    int Points = 0;
    double HalfRange = 0;
};
ImpulseDensityParameters ReadImpulseDensityParameters(Workspace& workspace);
// The criteria of the equaliser's best roll-off.
enum class OptimumCriterion { LeastDeviation = 1, LeastErrorProbability = 2 };

// The most points per trace of the eye diagram: its window spaces the points by
// 50 div p times the x step and draws nothing for p > 50.
inline constexpr int MaxEyePointsPerTrace = 49;
inline constexpr int MaxEyeTraces = 1000;

// "input_app_4.txt": Criterion (1 least total deviation, 2 least error
// probability); PointsPerTrace p of the eye diagram (odd, 3 … MaxEyePointsPerTrace);
// Traces m (even, 4 … MaxEyeTraces); Seed of its random symbol sequences (an
// integer ≥ 0).
struct OptimumParameters {
    OptimumCriterion Criterion = OptimumCriterion::LeastErrorProbability;
    int PointsPerTrace = 0;
    int Traces = 0;
    std::uint32_t Seed = 0;
};
OptimumParameters ReadOptimumParameters(Workspace& workspace);

// The section end to end: the cable of "input_app_11.txt", the equaliser of
// "input_app_13.txt" and the signal of "input_app_14.txt", read in that order (the
// first bad file is named). Throws Exception as the readers do.
struct Section {
    MediumParameters Medium;
    EqualiserParameters Equaliser;
    model::SignalParameters Signal;
    model::LinkParameters Link;
};
Section ReadSection(Workspace& workspace);

// "AMI", "HDB3", "двуполярный NRZ".
std::string_view LineCodeName(model::LineCode code);

}  // namespace suite
