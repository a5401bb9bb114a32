#include "suite/SuiteTexts.h"

#include <string>

namespace suite {

void SignalLines(PaneText& text, const model::SignalParameters& signal, double symbolRate) {
    text.Line("Код линии: " + std::string(LineCodeName(signal.Code)) +
              ", вероятность единицы двоичного сигнала p = " + Num(signal.MarkProbability));
    text.Line("Прямоугольный импульс: амплитуда U0 = " + Num(signal.Amplitude) +
              " В, длительность d·T, d = " + Num(signal.DutyCycle));
    text.Line("Скорость передачи R = " + Num(symbolRate) +
              " Мбод, тактовый интервал T = " + Num(1 / symbolRate) + " мкс");
}

void SectionLines(PaneText& text, const Section& section) {
    SignalLines(text, section.Signal, section.Medium.SymbolRate);
    text.Line("Участок кабеля L = " + Num(section.Medium.CableLength) + " км, a0 = " +
              Num(section.Medium.Attenuation) + " дБ/км на f0 = " + Num(section.Medium.ReferenceFrequency) +
              " МГц (k = " + Num(section.Link.CableK) + " мкс^(1/2))");
    std::string equaliser = "Корректор рассчитан на L ном = " + Num(section.Equaliser.NominalLength) +
                            " км (k ном = " + Num(section.Link.NominalK) + " мкс^(1/2)); ";
    equaliser += section.Equaliser.Taps == 0
                     ? std::string("трансверсального корректора нет")
                     : "трансверсальный корректор на " + std::to_string(section.Equaliser.Taps) + " отводов";
    text.Line(equaliser);
    text.Line("Ошибка фазы стробирования epsilon = " + Num(section.Equaliser.PhaseError) + " T");
}

std::vector<double> MediumFrequencies(const MediumParameters& medium) {
    std::vector<double> frequencies(static_cast<std::size_t>(medium.ResponseCount));
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        frequencies[i] = static_cast<double>(i) / medium.ResponseCount * medium.SymbolRate;
    return frequencies;
}

}  // namespace suite
