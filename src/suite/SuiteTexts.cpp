/*
 * Builds the Russian text lines that all the calculators share, each helper appending whole lines
 * to a PaneText. The helpers print the section's parameters with units, the impulse source, the
 * sweep of roll-offs, and the message used when a calculator refuses an input. It also formats
 * probabilities known only by a bound, and builds the medium's frequency grid. ImpulsePathLines
 * combines ImpulseSourceLines and SectionLines in a fixed order.
 */
#include "suite/SuiteTexts.h"

#include <cmath>
#include <limits>
#include <string>

namespace suite {

// T is written as 1/R: since R is in Mbaud, T comes out in µs; for example, R = 2 gives T = 0.5.
void SignalLines(PaneText& text, const model::SignalParameters& signal, double symbolRate) {
    text.Line("Код линии: " + std::string(LineCodeName(signal.Code)) +
              ", вероятность единицы двоичного сигнала p = " + Num(signal.MarkProbability));
    text.Line("Прямоугольный импульс: амплитуда U0 = " + Num(signal.Amplitude) +
              " В, длительность d·T, d = " + Num(signal.DutyCycle));
    text.Line("Скорость передачи R = " + Num(symbolRate) +
              " Мбод, тактовый интервал T = " + Num(1 / symbolRate) + " мкс");
}

// The signal's lines come first, using the medium's symbol rate, then the cable line, then the
// equaliser line (taps) and finally the phase error line.
void SectionLines(PaneText& text, const Section& section) {
    SignalLines(text, section.Signal, section.Medium.SymbolRate);
    text.Line("Участок кабеля L = " + Num(section.Medium.CableLength) + " км, a0 = " +
              Num(section.Medium.Attenuation) + " дБ/км на f0 = " + Num(section.Medium.ReferenceFrequency) +
              " МГц (k = " + Num(section.Link.CableK) + " мкс^(1/2))");
    std::string equaliser = "Корректор рассчитан на L ном = " + Num(section.Equaliser.NominalLength) +
                            " км (k ном = " + Num(section.Link.NominalK) + " мкс^(1/2)); ";
    // The first branch is wrapped in std::string so both arms of the conditional have the same
    // type; the second is already a std::string through operator+.
    equaliser += section.Equaliser.Taps == 0
                     ? std::string("трансверсального корректора нет")
                     : "трансверсальный корректор на " + std::to_string(section.Equaliser.Taps) + " отводов";
    text.Line(equaliser);
    text.Line("Ошибка фазы стробирования epsilon = " + Num(section.Equaliser.PhaseError) + " T");
}

// Lines in order: the waveform with tau, the three source lines, the section's lines, then the
// path line closed by `end`.
void ImpulsePathLines(PaneText& text, const model::ImpulseSource& source, const Section& section,
                      std::string_view end) {
    text.Line("Импульсы помехи на входе регенератора u(t) = A·exp(-t/tau) при t >= 0, tau = " +
              Num(source.TimeConstant) + " мкс");
    ImpulseSourceLines(text, source);
    SectionLines(text, section);
    text.Line(
        "Помеха входит после кабеля и проходит корректор вместе с сигналом: y(t) = (u * e_alpha * c)(t)/A на "
        "входе решающего устройства" +
        std::string(end));
}

// The message names SignalInputFile, since p is read from that file and is where the user must
// change it.
std::string DegenerateChainMessage(std::string_view subject, std::string_view notComputed,
                                   const model::SignalParameters& signal) {
    return std::string(subject) + " кода " + std::string(LineCodeName(signal.Code)) +
           " при вероятности единицы p = " + Num(signal.MarkProbability) + " " + std::string(notComputed) +
           ": цепь Маркова кодера при такой p вырождается в пределах точности вычислений (файл \"" +
           std::string(SignalInputFile) + "\")";
}

// Three lines: the amplitude law and sign, the Poisson rate, then the moments computed by the
// model from the same source.
void ImpulseSourceLines(PaneText& text, const model::ImpulseSource& source) {
    text.Line(
        std::string("Амплитуда A: ") +
        (source.Law == model::ImpulseAmplitudeLaw::Fixed ? "постоянная, U = "
                                                         : "по экспоненциальному закону, среднее U = ") +
        Num(source.Amplitude) + " В; знак " +
        (source.Polarity == model::ImpulsePolarity::OneSign ? "один" : "случайный, + и - равновероятны"));
    text.Line("Поток Пуассона, в среднем " + Num(source.RatePerSecond) + " импульсов в секунду");
    text.Line("E[A] = " + Num(model::MeanImpulseAmplitude(source)) +
              " В, E[A^2] = " + Num(model::MeanSquareImpulseAmplitude(source)) +
              " В^2, средняя энергия импульса на 1 Ом E[A^2]·tau/2 = " +
              Num(model::MeanImpulseEnergy(source)) + " В^2·мкс");
}

// Only SweepCount is read from the sweep; the formula in the text is fixed wording.
void SweepLine(PaneText& text, const NoiseSweep& sweep) {
    text.Line("Коэффициенты скругления alpha_A = 0.00001 + (A-1)/s, A = 1 … s, s = " +
              std::to_string(sweep.Parameters.SweepCount) +
              " (input_app_2.txt), как в расчете шума: строка A - значение A графика «Шум»");
}

void NoiseFigureLine(PaneText& text) {
    text.Line(
        "(sigma_n - величина расчета шума: шум взвешен как H_alpha^2/K(L)^2 с АЧХ кабеля; поправка на форму "
        "импульса, рассогласование L и L ном и |C|^2 отводов корректора в ней не учтены)");
}

// Any infinite logarithm is written as MinusInfinityWord; a finite one goes through Num.
std::string Log10Text(double log10) {
    return std::isinf(log10) ? std::string(MinusInfinityWord) : Num(log10);
}

namespace {

// exp() gives 0 below e^-745, and the least subnormal double is 4.9e-324.
constexpr std::string_view UnderflowedBound = "<1e-323";

}  // namespace

// An unresolved value that is not > 0 (zero or NaN) is 0 only when Log10 is −∞; otherwise the
// bound underflowed the double and the text is "<1e-323". A positive unresolved bound such as
// 3e-12 is written as "<" followed by Num(3e-12).
std::string BoundedText(const model::BoundedValue& value) {
    if (value.Resolved) return Num(value.Value);
    if (!(value.Value > 0))
        return value.Log10 == -std::numeric_limits<double>::infinity() ? Num(0)
                                                                       : std::string(UnderflowedBound);
    return "<" + Num(value.Value);
}

// The logarithm of an exact zero goes through Log10Text like a resolved value; only a bound that
// is finite and unresolved gets the "<" prefix.
std::string BoundedLog10Text(const model::BoundedValue& value) {
    if (value.Resolved || value.Log10 == -std::numeric_limits<double>::infinity())
        return Log10Text(value.Log10);
    return "<" + Num(value.Log10);
}

// ResponseCount q points from 0 up to (q − 1)/q·R, dividing in double; for example, q = 4 and R =
// 2 give 0, 0.5, 1, 1.5. A count of 0 gives an empty vector.
std::vector<double> MediumFrequencies(const MediumParameters& medium) {
    std::vector<double> frequencies(static_cast<std::size_t>(medium.ResponseCount));
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        frequencies[i] = static_cast<double>(i) / medium.ResponseCount * medium.SymbolRate;
    return frequencies;
}

}  // namespace suite
