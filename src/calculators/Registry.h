#pragma once
// The suite's calculators after the medium and the noise, in the order the chain
// runs them: src/calculators/CMakeLists.txt makes the list.

#include <span>

#include "calc/Calculator.h"

std::span<const CalculatorDescription* const> SuiteCalculators();
