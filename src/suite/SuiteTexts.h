#pragma once
// The lines every calculator's texts share: the parameters of the section they were
// computed from, with units, and the frequency grid of the medium's tables.

#include <vector>

#include "calc/PaneText.h"
#include "suite/SuiteInputs.h"

namespace suite {

// "Код линии …, U0 = … В, d = …, p = …" and the clock.
void SignalLines(PaneText& text, const model::SignalParameters& signal, double symbolRate);
// The cable as laid and the equaliser's nominal cable, taps and phase error.
void SectionLines(PaneText& text, const Section& section);

// f_i = (i − 1)/q·R, i = 1 … q: the frequencies of the medium's tables, MHz.
std::vector<double> MediumFrequencies(const MediumParameters& medium);

}  // namespace suite
