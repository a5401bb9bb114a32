#pragma once
// Calculator 13, the equaliser: its analogue part for the nominal cable and the
// channel's roll-off, and its zero-forcing transversal part.

#include "calc/Calculator.h"
#include "model/DecisionPulse.h"
#include "suite/SuiteInputs.h"

const CalculatorDescription& EqualiserCalculator();

// The two texts (files::AmplifierResponse, files::AmplifierImpulse).
std::string EqualiserResponseText(const suite::Section& section, const model::DecisionPulse& pulse);
std::string EqualiserImpulseText(const suite::Section& section, const model::DecisionPulse& pulse);
