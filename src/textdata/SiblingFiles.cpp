/*
 * Lists every exchange file the application reads as one constant table: its name from the files
 * namespace, the number of the calculator that writes it (0 for the about text and the noise
 * parameters), the command or window that reads it, and its format. SiblingCatalogue hands the
 * table out read-only.
 */
#include "textdata/SiblingFiles.h"

namespace {
using enum FileFormat;
// Rows are not sorted by calculator number: calculator 11's data file follows calculator 14. A
// lookup by number must scan every row. Several rows share a reader, such as both calculator 1
// pane files going to "N4".
constexpr SiblingFile Catalogue[] = {
    {files::InterferenceTable, 1, "N4", PaneText},
    {files::InterferenceGraph, 1, "N4", PaneText},
    {files::InterferenceChart, 1, "Form2", CurveChart},
    {files::ImpulseDensityTable, 3, "N31", PaneText},
    {files::ImpulseDensityGraph, 3, "N31", PaneText},
    {files::ImpulseDensityChart, 3, "Form7", CurveChart},
    {files::EqualizerTable, 4, "N13", PaneText},
    {files::EqualizerGraph, 4, "N13", PaneText},
    {files::EyeDiagramChart, 4, "Form10", EyeDiagram},
    {files::SpectrumTable, 5, "N15", PaneText},
    {files::SpectrumGraph, 5, "N15", PaneText},
    {files::SpectrumChart, 5, "Form3", CurveChart},
    {files::CorrelationChart, 5, "Form12", CurveChart},
    {files::IsiDensityTable, 6, "N41", PaneText},
    {files::IsiDensityGraph, 6, "N41", PaneText},
    {files::IsiDensityChart, 6, "Form11", CurveChart},
    {files::InterferenceResponse, 10, "N7", PaneText},
    {files::InterferenceImpulse, 10, "N7", PaneText},
    {files::MediumResponse, 11, "N9", PaneText},
    {files::MediumImpulse, 11, "N9", PaneText},
    {files::ChannelResponseGraph, 12, "N14", PaneText},
    {files::ChannelImpulse, 12, "N14", PaneText},
    {files::AmplifierResponse, 13, "N38", PaneText},
    {files::AmplifierImpulse, 13, "N38", PaneText},
    {files::SignalResponse, 14, "N40", PaneText},
    {files::SignalImpulse, 14, "N40", PaneText},
    {files::ChannelResponseData, 11, "N5", ChannelResponse},
    {files::ButtonImpulseGain, 31, "Button2", PaneText},
    {files::ButtonImpulseNoiseGain, 32, "Button3", PaneText},
    {files::ButtonIsiGain, 33, "Button4", PaneText},
    {files::ButtonIsiNoiseGain, 34, "Button6", PaneText},
    {files::AboutText, 0, "Form5", AboutText},
    {files::NoiseParameters, 0, "N5", NoiseParameters},
};
}  // namespace

// The span views a static constexpr array, so it stays valid for the whole run; its length comes
// from the initializer.
std::span<const SiblingFile> SiblingCatalogue() { return Catalogue; }
