#pragma once
// Calculator 10, the impulse interference source at the regenerator input.

#include "calc/Calculator.h"
#include "model/ImpulseNoise.h"
#include "suite/SuiteInputs.h"

const CalculatorDescription& SourceCalculator();

// The two texts (files::InterferenceImpulse, files::InterferenceResponse).
std::string SourceImpulseText(const MediumParameters& medium, const model::ImpulseSource& source);
std::string SourceSpectrumText(const MediumParameters& medium, const model::ImpulseSource& source);
