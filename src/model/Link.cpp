/*
 * Builds, checks and uses the parameters of one regenerator section. MakeLink fills LinkParameters
 * from the medium, CheckLink refuses values outside the input files' ranges, and CableResponse
 * gives the cable's complex gain at one frequency from the k stored there.
 */
#include "model/Link.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace model {

LinkParameters MakeLink(const MediumParameters& medium, double nominalLengthKm,
                        const SignalParameters& signal, int taps, double phaseError) {
    LinkParameters link;
    link.SymbolRate = medium.SymbolRate;
    link.CableK = SkinConstant(medium);
    // SkinConstant runs twice: on the medium as given and on a copy whose CableLength is the
    // nominal length, so CableK and NominalK differ only through that length.
    MediumParameters nominal = medium;
    nominal.CableLength = nominalLengthKm;
    link.NominalK = SkinConstant(nominal);
    link.Signal = signal;
    link.Taps = taps;
    link.PhaseError = phaseError;
    return link;
}

void CheckLink(const LinkParameters& link) {
    const auto refuse = [](const char* what) {
        throw std::invalid_argument(std::string("LinkParameters: ") + what + " is out of range");
    };
    const SignalParameters& s = link.Signal;
    if (!(std::isfinite(link.SymbolRate) && link.SymbolRate > 0)) refuse("SymbolRate");
    if (!(std::isfinite(link.CableK) && link.CableK >= 0)) refuse("CableK");
    if (!(std::isfinite(link.NominalK) && link.NominalK >= 0)) refuse("NominalK");
    if (!(std::isfinite(s.Amplitude) && s.Amplitude > 0)) refuse("Amplitude");
    // NaN fails every comparison, so these checks refuse it without an isfinite test.
    if (!(s.DutyCycle > 0 && s.DutyCycle <= 1)) refuse("DutyCycle");
    if (!(s.MarkProbability > 0 && s.MarkProbability < 1)) refuse("MarkProbability");
    if (s.Code != LineCode::Ami && s.Code != LineCode::Hdb3 && s.Code != LineCode::PolarNrz) refuse("Code");
    if (!(link.Taps == 0 || (link.Taps >= 3 && link.Taps <= MaxTaps && link.Taps % 2 == 1))) refuse("Taps");
    if (!(link.PhaseError > -0.5 && link.PhaseError < 0.5)) refuse("PhaseError");
}

Complex CableResponse(double k, double frequencyMHz) {
    // Both cases make the loss 0, and exp(0) is 1, so returning early gives the same result.
    if (k == 0 || frequencyMHz == 0) return 1;
    const double root = std::sqrt(std::numbers::pi * std::fabs(frequencyMHz));
    // For example k = 1 and f = 1/π MHz give root 1 and loss 1: magnitude e⁻¹ at a phase of −1
    // rad.
    const double loss = k * root;  // nepers, and as many radians of phase
    const Complex response = std::polar(std::exp(-loss), -loss);
    // The conjugate for f < 0 makes H_L(−f) = conj H_L(f), the symmetry of a real impulse
    // response.
    return frequencyMHz > 0 ? response : std::conj(response);
}

}  // namespace model
