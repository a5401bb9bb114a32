#pragma once
// Calculator 6, the intersymbol interference at the decision device: its law, its
// density and the error probability it causes, at the channel's roll-off (the density
// chart of "W п.в. мсп", the table and text chart of "Программа → W п.в. мсп. помех →
// Расчет") and over the noise analysis's sweep of roll-offs (the buttons "Gд мсп" and
// "Gш ку мсп").

#include "calc/Calculator.h"

const CalculatorDescription& IsiCalculator();
