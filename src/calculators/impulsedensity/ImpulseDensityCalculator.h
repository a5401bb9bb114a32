#pragma once
// Calculator 3, the density of the impulse interference and the thermal noise at the
// decision device, at the channel's roll-off.

#include "calc/Calculator.h"

const CalculatorDescription& ImpulseDensityCalculator();
