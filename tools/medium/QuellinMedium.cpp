// quellin-medium [DIR]: calculator 11 of the suite, a section of cable. Reads
// "input_app_11.txt" in DIR (default: the current directory) and replaces the gain
// table the noise analysis reads and the two texts of Конфигурация → Среда.

#include "calc/Calculator.h"
#include "medium/MediumCalculator.h"

int main(int argc, char** argv) { return RunCalculatorTool(argc, argv, MediumCalculator()); }
