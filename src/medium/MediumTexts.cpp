#include "medium/MediumTexts.h"

#include <string_view>

#include "medium/DoubleFormat.h"
#include "textdata/Cp1251.h"

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view titleIndent = "           ";

// Widths of the table columns: the index, then each number. The widest number the
// notation writes, "-1.23457e-100", has 13 characters, so columns never touch.
constexpr std::size_t indexWidth = 5;
constexpr std::size_t numberWidth = 14;

// A pane text built line by line: Russian lines go through the code page, the
// table rows are ASCII already.
class PaneText {
public:
    void Line(std::string_view utf8 = {}) {
        bytes_ += Utf8ToCp1251(utf8);
        bytes_ += lineEnd;
    }
    // One table row; each cell is Windows-1251 (one byte a character), right-aligned.
    void Row(std::string_view index, std::string_view a, std::string_view b) {
        Cell(index, indexWidth);
        Cell(a, numberWidth);
        Cell(b, numberWidth);
    }
    void Row(std::string_view index, std::string_view a, std::string_view b, std::string_view c) {
        Row(index, a, b);
        Cell(c, numberWidth);
    }
    void EndRow() { bytes_ += lineEnd; }
    std::string Take() { return std::move(bytes_); }

private:
    void Cell(std::string_view text, std::size_t width) {
        if (text.size() < width) bytes_.append(width - text.size(), ' ');
        bytes_ += text;
    }
    std::string bytes_;
};

std::string Num(double value) { return FormatDouble(value); }

// Header cells in the code page, so their width counts characters.
std::string Header(std::string_view utf8) { return Utf8ToCp1251(utf8); }

void ParameterLines(PaneText& text, const MediumParameters& p) {
    text.Line("Длина участка кабеля L = " + Num(p.CableLength) + " км");
    text.Line("Километрическое затухание a0 = " + Num(p.Attenuation) +
              " дБ/км на опорной частоте f0 = " + Num(p.ReferenceFrequency) + " МГц");
}

}  // namespace

std::string MediumResponseDataText(const MediumParameters& p, const MediumResult& r) {
    std::string bytes = Num(p.CableLength) + " " + Num(p.SymbolRate) + std::string(lineEnd);
    // A gain line is at most 13 bytes and its line end.
    bytes.reserve(bytes.size() + r.Gains.size() * 15);
    for (const double gain : r.Gains) {
        bytes += Num(gain);
        bytes += lineEnd;
    }
    return bytes;
}

std::string MediumResponseReportText(const MediumParameters& p, const MediumResult& r) {
    PaneText text;
    text.Line(std::string(titleIndent) + "Амплитудно-частотная характеристика участка кабеля");
    text.Line();
    text.Line("Затухание по закону поверхностного эффекта: A(f) = a0·L·sqrt(f/f0) дБ, K(f) = 10^(-A(f)/20)");
    text.Line();
    text.Line("Скорость передачи символов R = " + Num(p.SymbolRate) + " Мбод");
    ParameterLines(text, p);
    text.Line("Число значений АЧХ q = " + std::to_string(p.ResponseCount) +
              ", частоты f = (i-1)/q·R, шаг R/q = " + Num(p.SymbolRate / p.ResponseCount) + " МГц");
    text.Line("На полутактовой частоте R/2 = " + Num(r.NyquistFrequencyMHz) +
              " МГц: A = " + Num(r.NyquistAttenuationDb) + " дБ, K = " + Num(r.NyquistGain));
    text.Line();
    text.Row("i", Header("f, МГц"), Header("A, дБ"), "K");
    text.EndRow();
    for (std::size_t i = 0; i < r.Gains.size(); ++i) {
        text.Row(std::to_string(i + 1), Num(r.FrequenciesMHz[i]), Num(r.AttenuationsDb[i]), Num(r.Gains[i]));
        text.EndRow();
    }
    return text.Take();
}

std::string MediumImpulseReportText(const MediumParameters& p, const MediumResult& r) {
    PaneText text;
    text.Line(std::string(titleIndent) + "Импульсная характеристика участка кабеля");
    text.Line();
    text.Line("Минимально-фазовый участок: H(f) = exp(-k·sqrt(j·2·pi·f)), |H(f)| = K(f)");
    text.Line(
        "h(t) = k/(2·sqrt(pi)·t^(3/2))·exp(-k^2/(4·t)), k = a0·L/(20·lg(e)·sqrt(pi·f0)); f в МГц, t в мкс");
    text.Line();
    text.Line("Скорость передачи символов R = " + Num(p.SymbolRate) +
              " Мбод, тактовый интервал T = 1/R = " + Num(r.SymbolIntervalUs) + " мкс");
    ParameterLines(text, p);
    if (r.K > 0) {
        text.Line("Постоянная участка k = " + Num(r.K) + " мкс^(1/2)");
        text.Line("Максимум h(t) в момент t = k^2/6 = " + Num(r.PeakTimeUs) +
                  " мкс: h = " + Num(r.PeakValue) + " 1/мкс");
    } else {
        text.Line("Постоянная участка k = 0: участок прозрачен, h(t) - единичный импульс в момент t = 0");
    }
    text.Line("Число отсчетов n = " + std::to_string(p.ImpulseCount) + ", t = j·T/8, шаг " +
              Num(r.SampleStepUs) + " мкс, от t1 = " + Num(r.TimesUs.front()) +
              " до tn = " + Num(r.TimesUs.back()) + " мкс");
    text.Line("Доля площади импульса (вся площадь равна 1): до t1 " + Num(r.AreaBeforeTable) +
              ", от t1 до tn " + Num(r.AreaInTable) + ", после tn " + Num(r.AreaAfterTable));
    text.Line();
    text.Row("j", Header("t, мкс"), Header("h(t), 1/мкс"));
    text.EndRow();
    for (std::size_t j = 0; j < r.Impulse.size(); ++j) {
        text.Row(std::to_string(j + 1), Num(r.TimesUs[j]), Num(r.Impulse[j]));
        text.EndRow();
    }
    return text.Take();
}
