#pragma once
// One regenerator section end to end, as the suite's input files describe it: the
// line code's pulse (14), the cable (11), the equaliser built for a nominal length
// with its optional transversal part and the sampling phase (13). The roll-off α of
// the channel (12) is given with each computation, since the sweeps vary it.
//
// Units: MHz, µs, V. The cable is the medium's skin-effect section,
// H_L(f) = exp(−k·sqrt(j·2πf)), k from src/medium (SkinConstant).

#include <complex>

#include "medium/MediumModel.h"
#include "model/Signal.h"

namespace model {

using Complex = std::complex<double>;

inline constexpr int MaxTaps = 63;

struct LinkParameters {
    double SymbolRate = 0;  // R, Mbaud; T = 1/R µs
    double CableK = 0;      // k of the section as laid, µs^½
    double NominalK = 0;    // k of the section the equaliser's analogue part is built for
    SignalParameters Signal;
    int Taps = 0;           // N of the transversal part: 0 (none) or odd, 3 … 63
    double PhaseError = 0;  // ε: the sampling instant's offset from the pulse peak, in T, |ε| < ½

    double SymbolInterval() const { return 1 / SymbolRate; }
};

// The section as laid and the equaliser's nominal section from the medium's
// parameters and the nominal length (km): k and k_nom by SkinConstant.
LinkParameters MakeLink(const MediumParameters& medium, double nominalLengthKm,
                        const SignalParameters& signal, int taps, double phaseError);

// Throws std::invalid_argument when a parameter is outside the ranges of the input
// files (R > 0; k, k_nom ≥ 0; U0 > 0; 0 < d ≤ 1; 0 < p < 1; N = 0 or odd 3 … 63;
// |ε| < ½; all finite), naming it.
void CheckLink(const LinkParameters& link);

// H_L(f) = exp(−k·sqrt(j·2πf)) for f ≥ 0 (principal root: exp(−k·sqrt(πf)·(1 + j))),
// its conjugate for f < 0; k in µs^½, f in MHz. |H_L| is the medium's gain K(f).
Complex CableResponse(double k, double frequencyMHz);

}  // namespace model
