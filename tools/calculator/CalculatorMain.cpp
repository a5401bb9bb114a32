// The program of one calculator of the suite: quellin_add_calculator compiles this
// file once per calculator, naming its description.

#include QUELLIN_CALCULATOR_HEADER

#include "calc/Calculator.h"

int main(int argc, char** argv) { return RunCalculatorTool(argc, argv, QUELLIN_CALCULATOR()); }
