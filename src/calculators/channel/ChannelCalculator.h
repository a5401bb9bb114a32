#pragma once
// Calculator 12, the channel to the decision device: the raised-cosine target of
// roll-off α and the pulse the section actually delivers there.

#include "calc/Calculator.h"
#include "model/DecisionPulse.h"
#include "suite/SuiteInputs.h"

const CalculatorDescription& ChannelCalculator();

// The two texts (files::ChannelResponseGraph, files::ChannelImpulse).
std::string ChannelResponseText(const suite::Section& section, const model::DecisionPulse& pulse);
std::string ChannelImpulseText(const suite::Section& section, const model::DecisionPulse& pulse);
