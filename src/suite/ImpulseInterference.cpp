/*
 * Wraps the model's impulse-interference steps for one roll-off. ImpulseAt builds the decision
 * pulse and its equaliser, then the moments and the sampled response y(t). ImpulseLaw turns that
 * response and the noise deviation into the law at the decision instant. ImpulseLaw needs an
 * ImpulseAt result and reuses its Alpha in its message. Each std::invalid_argument from the model
 * is rethrown as Exception with a Russian text that starts with the roll-off.
 */
#include "suite/ImpulseInterference.h"

#include <stdexcept>
#include <string>

#include "calc/PaneText.h"
#include "core/Errors.h"
#include "model/DecisionPulse.h"

namespace suite {

namespace {

std::string AtRollOff(double alpha) {
    return "При коэффициенте скругления alpha = " + Num(alpha) + " импульсная помеха не рассчитывается: ";
}

}  // namespace

ImpulseAtRollOff ImpulseAt(const Section& section, const model::ImpulseSource& source, double alpha,
                           const model::InterferenceGridOptions& grid) {
    // Built outside the try, so a pulse or equaliser that cannot be formed throws its own error
    // rather than the grid message below.
    const model::DecisionPulse pulse(section.Link, alpha);
    ImpulseAtRollOff impulse;
    impulse.Alpha = alpha;
    impulse.H0 = pulse.H0();
    const model::EqualiserResponse equaliser = model::PulseEqualiser(pulse);
    try {
        impulse.Moments = model::ImpulseInterferenceAtDecision(source, equaliser);
        impulse.Response = model::InterferenceAtDecision(source.TimeConstant, equaliser, grid);
    } catch (const std::invalid_argument&) {
        // The grid of y(t) must hold 64·τ within 2^24 samples.
        throw Exception(AtRollOff(alpha) + "импульс помехи с постоянной времени tau = " +
                        Num(source.TimeConstant) + " мкс (файл \"" + std::string(SourceInputFile) +
                        "\") длиннее, чем охватывает сетка отсчетов y(t)");
    }
    return impulse;
}

model::ImpulseDistribution ImpulseLaw(const ImpulseAtRollOff& impulse, const model::ImpulseSource& source,
                                      double noise, std::size_t cells) {
    model::ImpulseDistributionOptions options;
    options.LatticeSize = cells;
    try {
        return model::ImpulseDistribution(source, impulse.Response, noise, options);
    } catch (const std::invalid_argument&) {
        throw Exception(AtRollOff(impulse.Alpha) + "закон помехи на входе решающего устройства не строится " +
                        "(отсчеты y(t) или СКО шума не являются конечными числами)");
    }
}

}  // namespace suite
