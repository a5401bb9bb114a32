#pragma once
// Calculator 5, the line code's energy spectrum and correlation function: the two
// chart files of the windows "S э.с. кода" and "R к.ф. кода", and the table and text
// chart of "Программа → S э.с. кода → Расчет".

#include <string>

#include "calc/Calculator.h"
#include "model/LineCodeSpectrum.h"
#include "model/Signal.h"

const CalculatorDescription& SpectrumCalculator();

// The two pane texts (files::SpectrumTable, files::SpectrumGraph) of a spectrum the
// model computed for `signal` at the symbol rate `symbolRate` (MHz) on the chart
// grid `charts`. Windows-1251 with CR LF; nothing throws but std::bad_alloc.
std::string SpectrumTableText(double symbolRate, const model::SignalParameters& signal,
                              const model::LineCodeChartParameters& charts,
                              const model::LineCodeSpectrumResult& spectrum);
std::string SpectrumGraphText(double symbolRate, const model::SignalParameters& signal,
                              const model::LineCodeChartParameters& charts,
                              const model::LineCodeSpectrumResult& spectrum);
