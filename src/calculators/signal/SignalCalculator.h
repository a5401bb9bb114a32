#pragma once
// Calculator 14, the signal: the line code's pulse and its spectrum, and the code's
// symbol statistics.

#include "calc/Calculator.h"
#include "model/Signal.h"
#include "suite/SuiteInputs.h"

const CalculatorDescription& SignalCalculator();

// The two texts, for the inputs given (files::SignalImpulse, files::SignalResponse).
std::string SignalImpulseText(const MediumParameters& medium, const model::SignalParameters& signal);
std::string SignalSpectrumText(const MediumParameters& medium, const model::SignalParameters& signal);
