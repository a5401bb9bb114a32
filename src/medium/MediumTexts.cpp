/*
 * Renders one MediumResult as three texts: a bare gain table for the noise analysis and two report
 * panes built with PaneText. Both panes print the cable lines through ParameterLines, then a
 * header and one row per tabulated sample.
 */
#include "medium/MediumTexts.h"

#include <string_view>

#include "calc/PaneText.h"
#include "textdata/DoubleFormat.h"

namespace {

// Shared by both panes so that L, a0 and f0 read the same in each.
void ParameterLines(PaneText& text, const MediumParameters& p) {
    text.Line("Длина участка кабеля L = " + Num(p.CableLength) + " км");
    text.Line("Километрическое затухание a0 = " + Num(p.Attenuation) +
              " дБ/км на опорной частоте f0 = " + Num(p.ReferenceFrequency) + " МГц");
}

}  // namespace

std::string MediumResponseDataText(const MediumParameters& p, const MediumResult& r) {
    // The first line holds L and R separated by one space. The gains follow, one to a line, with
    // nothing else in between.
    std::string bytes = Num(p.CableLength) + " " + Num(p.SymbolRate) + std::string(LineEnd);
    // Each gain takes at most DoubleTextLimit characters plus a line end, so the appends below do
    // not reallocate.
    bytes.reserve(bytes.size() + r.Gains.size() * (DoubleTextLimit + LineEnd.size()));
    char text[DoubleTextLimit];
    for (const double gain : r.Gains) {
        // WriteDouble's return value is the count of characters it wrote into text, and only those
        // are appended.
        bytes.append(text, WriteDouble(gain, text));
        bytes += LineEnd;
    }
    return bytes;
}

std::string MediumResponseReportText(const MediumParameters& p, const MediumResult& r) {
    PaneText text(r.Gains.size());
    text.Line(std::string(TitleIndent) + "Амплитудно-частотная характеристика участка кабеля");
    text.Line();
    text.Line("Затухание по закону поверхностного эффекта: A(f) = a0·L·sqrt(f/f0) дБ, K(f) = 10^(-A(f)/20)");
    text.Line();
    text.Line("Скорость передачи символов R = " + Num(p.SymbolRate) + " Мбод");
    ParameterLines(text, p);
    // The step is R/q, for example R = 2 Mbaud and q = 100 give 0.02 MHz. ComputeMedium has
    // already required q ≥ 1.
    text.Line("Число значений АЧХ q = " + std::to_string(p.ResponseCount) +
              ", частоты f = (i-1)/q·R, шаг R/q = " + Num(p.SymbolRate / p.ResponseCount) + " МГц");
    text.Line("На полутактовой частоте R/2 = " + Num(r.NyquistFrequencyMHz) +
              " МГц: A = " + Num(r.NyquistAttenuationDb) + " дБ, K = " + Num(r.NyquistGain));
    text.Line();
    text.Header("i", {"f, МГц", "A, дБ", "K"});
    for (std::size_t i = 0; i < r.Gains.size(); ++i) {
        // Row numbers start at 1, so row i matches f_i = (i − 1)/q·R.
        text.Row(i + 1, {r.FrequenciesMHz[i], r.AttenuationsDb[i], r.Gains[i]});
    }
    return text.Take();
}

std::string MediumImpulseReportText(const MediumParameters& p, const MediumResult& r) {
    PaneText text(r.Impulse.size());
    text.Line(std::string(TitleIndent) + "Импульсная характеристика участка кабеля");
    text.Line();
    text.Line("Минимально-фазовый участок: H(f) = exp(-k·sqrt(j·2·pi·f)), |H(f)| = K(f)");
    text.Line(
        "h(t) = k/(2·sqrt(pi)·t^(3/2))·exp(-k^2/(4·t)), k = a0·L/(20·lg(e)·sqrt(pi·f0)); f в МГц, t в мкс");
    text.Line();
    text.Line("Скорость передачи символов R = " + Num(p.SymbolRate) +
              " Мбод, тактовый интервал T = 1/R = " + Num(r.SymbolIntervalUs) + " мкс");
    ParameterLines(text, p);
    // With k = 0 the pulse has no finite peak, so the zeros in PeakTimeUs and PeakValue are not
    // printed as if they were values.
    if (r.K > 0) {
        text.Line("Постоянная участка k = " + Num(r.K) + " мкс^(1/2)");
        text.Line("Максимум h(t) в момент t = k^2/6 = " + Num(r.PeakTimeUs) +
                  " мкс: h = " + Num(r.PeakValue) + " 1/мкс");
    } else {
        text.Line("Постоянная участка k = 0: участок прозрачен, h(t) — единичный импульс в момент t = 0");
    }
    // This guard means front() and back() are only read from a table that is not empty.
    if (r.TimesUs.empty()) {
        text.Line("Число отсчетов n = 0: таблица пуста");
    } else {
        text.Line("Число отсчетов n = " + std::to_string(p.ImpulseCount) + ", t = j·T/8, шаг " +
                  Num(r.SampleStepUs) + " мкс, от t1 = " + Num(r.TimesUs.front()) +
                  " до tn = " + Num(r.TimesUs.back()) + " мкс");
    }
    // The three shares are the pulse's unit area split at t1 and tn.
    text.Line("Доля площади импульса (вся площадь равна 1): до t1: " + Num(r.AreaBeforeTable) +
              "; от t1 до tn: " + Num(r.AreaInTable) + "; после tn: " + Num(r.AreaAfterTable));
    text.Line();
    text.Header("j", {"t, мкс", "h(t), 1/мкс"});
    for (std::size_t j = 0; j < r.Impulse.size(); ++j) text.Row(j + 1, {r.TimesUs[j], r.Impulse[j]});
    return text.Take();
}
