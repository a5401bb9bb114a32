#pragma once
// Calculator 1, the impulse interference at the decision device over the noise's
// sweep of roll-offs, with the buttons "Gд имп" (31) and "Gш ку имп" (32).

#include "calc/Calculator.h"

const CalculatorDescription& ImpulseCalculator();
