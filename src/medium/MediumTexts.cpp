#include "medium/MediumTexts.h"

#include <charconv>
#include <cstring>
#include <initializer_list>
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
// table rows are ASCII already and are written straight into the text, since a
// table may have 10000 of them.
class PaneText {
public:
    explicit PaneText(std::size_t tableRows) {
        bytes_.reserve(2048 + tableRows * (indexWidth + 3 * numberWidth + lineEnd.size()));
    }
    void Line(std::string_view utf8 = {}) {
        bytes_ += Utf8ToCp1251(utf8);
        bytes_ += lineEnd;
    }
    // The header of a table: labels in Windows-1251 (a byte a character), right-aligned.
    void Header(std::string_view index, std::initializer_list<std::string_view> labelsUtf8) {
        Cell(index, indexWidth);
        for (const std::string_view label : labelsUtf8) Cell(Utf8ToCp1251(label), numberWidth);
        bytes_ += lineEnd;
    }
    // One row: the 1-based index and the numbers, right-aligned, written in place
    // over blanks.
    void Row(std::size_t index, std::initializer_list<double> values) {
        const std::size_t width = indexWidth + values.size() * numberWidth;
        const std::size_t start = bytes_.size();
        bytes_.resize(start + width + lineEnd.size(), ' ');
        char* row = bytes_.data() + start;
        char text[DoubleTextLimit];
        const auto written = std::to_chars(text, text + sizeof text, index);
        Place(row, indexWidth, text, static_cast<std::size_t>(written.ptr - text));
        std::size_t end = indexWidth;
        for (const double value : values) {
            end += numberWidth;
            Place(row, end, text, WriteDouble(value, text));
        }
        std::memcpy(row + width, lineEnd.data(), lineEnd.size());
    }
    std::string Take() { return std::move(bytes_); }

private:
    // Right-aligns a cell so that it ends before `end`. Indexes have at most 5 digits
    // (n ≤ 10000) and numbers at most 13 characters, so a cell always fits; were
    // one wider, it would lose its leading characters rather than overrun the row.
    static void Place(char* row, std::size_t end, const char* text, std::size_t length) {
        const std::size_t start = end >= length ? end - length : 0;
        std::memcpy(row + start, text + (length - (end - start)), end - start);
    }
    void Cell(std::string_view text, std::size_t width) {
        if (text.size() < width) bytes_.append(width - text.size(), ' ');
        bytes_ += text;
    }
    std::string bytes_;
};

std::string Num(double value) { return FormatDouble(value); }

void ParameterLines(PaneText& text, const MediumParameters& p) {
    text.Line("Длина участка кабеля L = " + Num(p.CableLength) + " км");
    text.Line("Километрическое затухание a0 = " + Num(p.Attenuation) +
              " дБ/км на опорной частоте f0 = " + Num(p.ReferenceFrequency) + " МГц");
}

}  // namespace

std::string MediumResponseDataText(const MediumParameters& p, const MediumResult& r) {
    std::string bytes = Num(p.CableLength) + " " + Num(p.SymbolRate) + std::string(lineEnd);
    bytes.reserve(bytes.size() + r.Gains.size() * (DoubleTextLimit + lineEnd.size()));
    char text[DoubleTextLimit];
    for (const double gain : r.Gains) {
        bytes.append(text, WriteDouble(gain, text));
        bytes += lineEnd;
    }
    return bytes;
}

std::string MediumResponseReportText(const MediumParameters& p, const MediumResult& r) {
    PaneText text(r.Gains.size());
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
    text.Header("i", {"f, МГц", "A, дБ", "K"});
    for (std::size_t i = 0; i < r.Gains.size(); ++i) {
        text.Row(i + 1, {r.FrequenciesMHz[i], r.AttenuationsDb[i], r.Gains[i]});
    }
    return text.Take();
}

std::string MediumImpulseReportText(const MediumParameters& p, const MediumResult& r) {
    PaneText text(r.Impulse.size());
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
        text.Line("Постоянная участка k = 0: участок прозрачен, h(t) — единичный импульс в момент t = 0");
    }
    text.Line("Число отсчетов n = " + std::to_string(p.ImpulseCount) + ", t = j·T/8, шаг " +
              Num(r.SampleStepUs) + " мкс, от t1 = " + Num(r.TimesUs.front()) +
              " до tn = " + Num(r.TimesUs.back()) + " мкс");
    text.Line("Доля площади импульса (вся площадь равна 1): до t1: " + Num(r.AreaBeforeTable) +
              "; от t1 до tn: " + Num(r.AreaInTable) + "; после tn: " + Num(r.AreaAfterTable));
    text.Line();
    text.Header("j", {"t, мкс", "h(t), 1/мкс"});
    for (std::size_t j = 0; j < r.Impulse.size(); ++j) text.Row(j + 1, {r.TimesUs[j], r.Impulse[j]});
    return text.Take();
}
