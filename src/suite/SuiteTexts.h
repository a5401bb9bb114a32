#pragma once
// The lines every calculator's texts share: the parameters of the section and of the
// impulse source they were computed from, with units, the noise's sweep and what its
// figure leaves out, the frequency grid of the medium's tables, and how a probability
// that is 0, or known only by a bound, is written.

#include <string>
#include <string_view>
#include <vector>

#include "calc/PaneText.h"
#include "model/ImpulseDistribution.h"
#include "suite/NoiseSweep.h"
#include "suite/SuiteInputs.h"

namespace suite {

// "Код линии …, U0 = … В, d = …, p = …" and the clock.
void SignalLines(PaneText& text, const model::SignalParameters& signal, double symbolRate);
// The cable as laid and the equaliser's nominal cable, taps and phase error.
void SectionLines(PaneText& text, const Section& section);

// The impulse source's amplitude law and sign, its rate and the moments of its
// amplitude: three lines after the line that gives its waveform.
void ImpulseSourceLines(PaneText& text, const model::ImpulseSource& source);

// "Коэффициенты скругления alpha_A = 0.00001 + (A-1)/s …": the rows of a sweep are those
// of the noise's chart.
void SweepLine(PaneText& text, const NoiseSweep& sweep);
// The one line on what the thermal noise figure σn leaves out (the pulse-shape
// correction, the mismatch of L and L_nom, the taps' |C|²), after every table that
// uses it.
void NoiseFigureLine(PaneText& text);

// The word that stands for log10 P = −∞ (P exactly 0) in the texts: "-inf" would
// read as a value that went wrong.
inline constexpr std::string_view MinusInfinityWord = "-беск.";
// A decimal logarithm as the texts write it: the suite's notation, or that word.
std::string Log10Text(double log10);

// A probability or density of the model as the texts write it: the number, or
// "<bound" where the computation could not resolve it (below its floor), the true
// value lying below the bound; a bound below the least double is "<1e-323" (its
// logarithm says how far below), a bound of 0 is 0.
std::string BoundedText(const model::BoundedValue& value);
// Its decimal logarithm the same way, "<-3.4e+07" for such a bound: MinusInfinityWord
// for an exact 0.
std::string BoundedLog10Text(const model::BoundedValue& value);

// f_i = (i − 1)/q·R, i = 1 … q: the frequencies of the medium's tables, MHz.
std::vector<double> MediumFrequencies(const MediumParameters& medium);

}  // namespace suite
