#include "medium/MediumModel.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "core/Errors.h"
#include "medium/MediumInputs.h"
#include "textdata/DoubleFormat.h"

namespace {

// 20·lg(e): decibels per neper, the factor between the loss in dB and the real
// part of k·sqrt(j·2πf).
const double DecibelsPerNeper = 20.0 * std::numbers::log10e;

double GainOfAttenuation(double decibels) { return std::pow(10.0, -decibels / 20.0); }

}  // namespace

double MediumAttenuationDb(const MediumParameters& p, double frequencyMHz) {
    // a0·L first: with L = 1 and f = f0 the product is a0 to the last bit.
    return p.Attenuation * p.CableLength * std::sqrt(frequencyMHz / p.ReferenceFrequency);
}

double MediumGain(const MediumParameters& p, double frequencyMHz) {
    return GainOfAttenuation(MediumAttenuationDb(p, frequencyMHz));
}

// Re sqrt(j·2πf) = sqrt(πf), so exp(−k·sqrt(j·2πf)) has the magnitude
// exp(−k·sqrt(πf)); matching it to A(f) in nepers, a0·L·sqrt(f/f0)/(20·lg e),
// gives this k for every f at once.
double SkinConstant(const MediumParameters& p) {
    return p.Attenuation * p.CableLength /
           (DecibelsPerNeper * std::sqrt(std::numbers::pi * p.ReferenceFrequency));
}

double SkinImpulseResponse(double k, double timeUs) {
    if (!(timeUs > 0) || k == 0) return 0;
    // The exponential is taken first: where it underflows to 0 the factor in front
    // may be huge, and 0 is the right answer.
    const double decay = std::exp(-k * k / (4.0 * timeUs));
    if (decay == 0) return 0;
    return k / (2.0 * std::sqrt(std::numbers::pi) * timeUs * std::sqrt(timeUs)) * decay;
}

double SkinAreaUpTo(double k, double timeUs) {
    if (k == 0) return timeUs >= 0 ? 1.0 : 0.0;
    if (!(timeUs > 0)) return 0;
    return std::erfc(k / (2.0 * std::sqrt(timeUs)));
}

namespace {

// The parameter file's own ranges, so a caller that did not read the file gets the
// same words for the same mistake.
void CheckMediumParameters(const MediumParameters& p) {
    const std::array<double, 6> values = {static_cast<double>(p.ResponseCount),
                                          static_cast<double>(p.ImpulseCount),
                                          p.SymbolRate,
                                          p.CableLength,
                                          p.Attenuation,
                                          p.ReferenceFrequency};
    const auto fields = MediumInputLayout().Fields;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (std::isfinite(values[i]) && fields[i].Accepts(values[i])) continue;
        throw Exception("Параметры участка кабеля: " + FieldText(fields[i]) + " = " +
                        FormatDouble(values[i]) + ", допустимо " + std::string(fields[i].Allowed));
    }
}

}  // namespace

MediumResult ComputeMedium(const MediumParameters& p) {
    CheckMediumParameters(p);
    MediumResult r;
    const std::size_t q = static_cast<std::size_t>(p.ResponseCount);
    const std::size_t n = static_cast<std::size_t>(p.ImpulseCount);

    r.FrequenciesMHz.resize(q);
    r.AttenuationsDb.resize(q);
    r.Gains.resize(q);
    for (std::size_t i = 0; i < q; ++i) {
        // Each frequency from its index, not by adding steps, so no rounding piles up.
        const double f = static_cast<double>(i) / static_cast<double>(q) * p.SymbolRate;
        r.FrequenciesMHz[i] = f;
        r.AttenuationsDb[i] = MediumAttenuationDb(p, f);
        r.Gains[i] = GainOfAttenuation(r.AttenuationsDb[i]);
    }
    r.NyquistFrequencyMHz = p.SymbolRate / 2.0;
    r.NyquistAttenuationDb = MediumAttenuationDb(p, r.NyquistFrequencyMHz);
    r.NyquistGain = MediumGain(p, r.NyquistFrequencyMHz);

    r.SymbolIntervalUs = 1.0 / p.SymbolRate;
    r.SampleStepUs = r.SymbolIntervalUs / MediumSamplesPerSymbol;
    r.K = SkinConstant(p);
    r.TimesUs.resize(n);
    r.Impulse.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const double t = static_cast<double>(j + 1) * r.SampleStepUs;
        r.TimesUs[j] = t;
        r.Impulse[j] = SkinImpulseResponse(r.K, t);
    }
    if (r.K > 0) {
        r.PeakTimeUs = r.K * r.K / 6.0;
        r.PeakValue = SkinImpulseResponse(r.K, r.PeakTimeUs);
    }

    if (n > 0) {
        // The tail after the table from erf rather than as 1 − erfc, so a small
        // share keeps its digits.
        const double first = r.TimesUs.front();
        const double last = r.TimesUs.back();
        r.AreaBeforeTable = SkinAreaUpTo(r.K, first);
        r.AreaAfterTable = r.K == 0 ? 0.0 : std::erf(r.K / (2.0 * std::sqrt(last)));
        r.AreaInTable = SkinAreaUpTo(r.K, last) - r.AreaBeforeTable;
    }
    return r;
}
