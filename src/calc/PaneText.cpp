/*
 * Builds the byte text of a result pane in one growing string, appended in call order with every
 * line ending in CR LF, and Take hands it over. Text lines and labels are converted from UTF-8 to
 * Windows-1251. A numeric row is laid out in place: it is first filled with blanks at its final
 * length, then each number is copied right-aligned into its column.
 */
#include "calc/PaneText.h"

#include <charconv>
#include <cstring>

#include "textdata/Cp1251.h"
#include "textdata/DoubleFormat.h"

namespace {

// Right-aligns a cell so that it ends before `end`. Numbers have at most 13
// characters and indexes fit their column, so a cell always fits; were one wider,
// it would lose its leading characters rather than overrun the row.
void Place(char* row, std::size_t end, const char* text, std::size_t length) {
    // start is clamped at 0, so a longer text keeps only its last end - start characters; e.g. end
    // 5 and "12" give start 3, and both bytes land at offsets 3 and 4.
    const std::size_t start = end >= length ? end - length : 0;
    std::memcpy(row + start, text + (length - (end - start)), end - start);
}

void Cell(std::string& bytes, std::string_view text, std::size_t width) {
    if (text.size() < width) bytes.append(width - text.size(), ' ');
    bytes += text;
}

}  // namespace

PaneText::PaneText(std::size_t tableRows, std::size_t tableColumns) {
    // Each table row costs the index column, a column per number and CR LF; e.g. 100 rows of 3
    // columns reserve 2048 + 100·(5 + 42 + 2) = 6948 bytes.
    bytes_.reserve(2048 + tableRows * (IndexWidth + tableColumns * NumberWidth + LineEnd.size()));
}

void PaneText::Line(std::string_view utf8) {
    bytes_ += Utf8ToCp1251(utf8);
    bytes_ += LineEnd;
}

void PaneText::Title(std::string_view utf8) {
    Line(std::string(TitleIndent) + std::string(utf8));
    Line();
}

void PaneText::Header(std::string_view index, std::initializer_list<std::string_view> labelsUtf8) {
    Header(index, std::span<const std::string_view>(labelsUtf8.begin(), labelsUtf8.size()));
}

void PaneText::Header(std::string_view index, std::span<const std::string_view> labelsUtf8) {
    Cell(bytes_, index, IndexWidth);
    for (const std::string_view label : labelsUtf8) Cell(bytes_, Utf8ToCp1251(label), NumberWidth);
    bytes_ += LineEnd;
}

void PaneText::Row(std::size_t index, std::initializer_list<double> values) {
    Row(index, std::span<const double>(values.begin(), values.size()));
}

void PaneText::Row(std::size_t index, std::span<const double> values) {
    const std::size_t width = IndexWidth + values.size() * NumberWidth;
    const std::size_t start = bytes_.size();
    // Resizing with blanks pads every gap between the cells at once; row is taken only after the
    // resize, which may move the buffer.
    bytes_.resize(start + width + LineEnd.size(), ' ');
    char* row = bytes_.data() + start;
    char text[DoubleTextLimit];
    const auto written = std::to_chars(text, text + sizeof text, index);
    Place(row, IndexWidth, text, static_cast<std::size_t>(written.ptr - text));
    std::size_t end = IndexWidth;
    for (const double value : values) {
        end += NumberWidth;
        Place(row, end, text, WriteDouble(value, text));
    }
    std::memcpy(row + width, LineEnd.data(), LineEnd.size());
}

void PaneText::Row(std::size_t index, std::span<const double> values, std::string_view lastWordUtf8) {
    Row(index, values, std::span<const std::string_view>(&lastWordUtf8, 1));
}

void PaneText::Row(std::size_t index, std::span<const double> values,
                   std::span<const std::string_view> lastWordsUtf8) {
    Row(index, values);
    // The numeric row's CR LF is dropped so the words stay on its line, then put back after them.
    bytes_.resize(bytes_.size() - LineEnd.size());
    for (const std::string_view word : lastWordsUtf8) Cell(bytes_, Utf8ToCp1251(word), NumberWidth);
    bytes_ += LineEnd;
}

void PaneText::TextRow(std::size_t index, std::span<const std::string> cellsUtf8) {
    Cell(bytes_, std::to_string(index), IndexWidth);
    for (const std::string& cell : cellsUtf8) Cell(bytes_, Utf8ToCp1251(cell), NumberWidth);
    bytes_ += LineEnd;
}

void PaneText::Raw(std::string_view bytes) { bytes_ += bytes; }

std::string Num(double value) { return FormatDouble(value); }
