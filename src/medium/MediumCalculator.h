#pragma once
// Calculator 11, the cable section, as the suite describes its calculators.

#include "calc/Calculator.h"

const CalculatorDescription& MediumCalculator();
