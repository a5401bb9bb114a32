#pragma once
// Calculator 4, the equaliser's best roll-off: over the noise analysis's sweep of
// roll-offs the thermal noise, the impulse and the intersymbol interference at the
// decision device, their total deviation, the protection and the error probability
// with all three together; the roll-off that minimises the chosen criterion, refined
// between its neighbours; and the eye diagram at it ("Программа → КУ опт. → Расчет",
// the chart "РГД").

#include "calc/Calculator.h"

const CalculatorDescription& OptimumCalculator();
