#pragma once
// The catalogue of the exchange files the application reads: the results the suite's
// other calculators leave in the working directory, the about text and the noise
// parameter file. The application itself only reads them (the four files of its own
// noise command are named below, apart). A result is written by its calculator, by
// number: a program of the suite, or one of this project's command-line calculators
// (calculator 11 is quellin-medium, which writes its three files named here). Every
// command takes its file names from here.

#include <span>
#include <string_view>

enum class FileFormat {
    PaneText,         // shown whole in a result pane
    CurveChart,       // sample count, x step, samples
    EyeDiagram,       // points per trace, trace count, x step, samples
    ChannelResponse,  // two lead values, then the response values
    NoiseParameters,  // five integers, seven floats
    AboutText,        // shown whole in the about window
};

struct SiblingFile {
    std::string_view Name;
    int Calculator;           // the number of the suite's calculator that writes it; 0 for files of our own
    std::string_view ReadBy;  // the command or window that reads it
    FileFormat Format;
};

namespace files {
// Calculator 1: impulse interference.
inline constexpr std::string_view InterferenceTable = "output_app_1_ddp.txt";
inline constexpr std::string_view InterferenceGraph = "output_app_1_gdp.txt";
inline constexpr std::string_view InterferenceChart = "output_app_1_cdp.txt";
// Calculator 3: probability density of the impulse interference.
inline constexpr std::string_view ImpulseDensityTable = "output_app_3_dpw.txt";
inline constexpr std::string_view ImpulseDensityGraph = "output_app_3_gpw.txt";
inline constexpr std::string_view ImpulseDensityChart = "output_app_3_gcpw.txt";
// Calculator 4: optimisation of the corrective amplifier, eye diagram.
inline constexpr std::string_view EqualizerTable = "output_app_4_ddia.txt";
inline constexpr std::string_view EqualizerGraph = "output_app_4_gdia.txt";
inline constexpr std::string_view EyeDiagramChart = "output_app_4_gddia.txt";
// Calculator 5: energy spectrum and correlation function of the line code.
inline constexpr std::string_view SpectrumTable = "output_app_5_d.txt";
inline constexpr std::string_view SpectrumGraph = "output_app_5_g.txt";
inline constexpr std::string_view SpectrumChart = "output_app_5_gc.txt";
inline constexpr std::string_view CorrelationChart = "output_app_5_gr.txt";
// Calculator 6: probability density of the intersymbol interference.
inline constexpr std::string_view IsiDensityTable = "output_app_6_dpw.txt";
inline constexpr std::string_view IsiDensityGraph = "output_app_6_gpw.txt";
inline constexpr std::string_view IsiDensityChart = "output_app_6_gcpw.txt";
// Calculators 10 to 14: configuration (interference, medium, channel, amplifier, signal shape).
inline constexpr std::string_view InterferenceResponse = "output_app_10_gachx.txt";
inline constexpr std::string_view InterferenceImpulse = "output_app_10_gimp.txt";
inline constexpr std::string_view MediumResponse = "output_app_11_gachx.txt";
inline constexpr std::string_view MediumImpulse = "output_app_11_gimp.txt";
inline constexpr std::string_view ChannelResponseGraph = "output_app_12_gachx.txt";
inline constexpr std::string_view ChannelImpulse = "output_app_12_gimp.txt";
inline constexpr std::string_view AmplifierResponse = "output_app_13_gachx.txt";
inline constexpr std::string_view AmplifierImpulse = "output_app_13_gimp.txt";
inline constexpr std::string_view SignalResponse = "output_app_14_gachx.txt";
inline constexpr std::string_view SignalImpulse = "output_app_14_gimp.txt";
// Calculator 11: the channel's amplitude-frequency response, read by the noise analysis.
inline constexpr std::string_view ChannelResponseData = "output_app_11_dachx.txt";
// Calculators 31 to 34: the results shown by the four buttons.
inline constexpr std::string_view ButtonImpulseGain = "output_app_31.txt";
inline constexpr std::string_view ButtonImpulseNoiseGain = "output_app_32.txt";
inline constexpr std::string_view ButtonIsiGain = "output_app_33.txt";
inline constexpr std::string_view ButtonIsiNoiseGain = "output_app_34.txt";
// Not results of a calculator: the about text and the noise parameter file the user prepares.
inline constexpr std::string_view AboutText = "Text_ins.txt";
inline constexpr std::string_view NoiseParameters = "input_app_2.txt";

// The four files the noise analysis writes, in the order it opens them. Not part of
// the catalogue below (the program writes them), but the noise chart window reads
// the last one, so their names live here with the others.
inline constexpr std::string_view NoiseReport = "output_app_2.txt";
inline constexpr std::string_view NoiseDeviationTable = "output_app_2_ddn.txt";
inline constexpr std::string_view NoiseTextChart = "output_app_2_gdn.txt";
inline constexpr std::string_view NoiseChartData = "output_app_2_cdn.txt";
}  // namespace files

// The catalogue as one table, in the order of the calculators.
std::span<const SiblingFile> SiblingCatalogue();
