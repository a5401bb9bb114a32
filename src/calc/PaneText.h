#pragma once
// The texts the suite's calculators write for the result panes: Windows-1251 with
// CR LF, titled, their parameters with units, and right-aligned tables whose numbers
// are in the suite's 6-digit notation (FormatDouble).

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// The indent of a pane text's title line.
inline constexpr std::string_view TitleIndent = "           ";
inline constexpr std::string_view LineEnd = "\r\n";

// A pane text built line by line. Russian lines go through the code page; table
// rows are ASCII already and are written straight into the text, since a table may
// have many thousands of them.
class PaneText {
public:
    // Widths of a table's columns: the row number, then each number. The widest
    // number the notation writes, "-1.23457e-100", has 13 characters.
    static constexpr std::size_t IndexWidth = 5;
    static constexpr std::size_t NumberWidth = 14;

    // `tableRows` only sizes the first allocation.
    explicit PaneText(std::size_t tableRows = 0, std::size_t tableColumns = 3);

    // A line of UTF-8 text (Windows-1251 in the file; a character the code page
    // lacks becomes "?").
    void Line(std::string_view utf8 = {});
    // The title: indented, then an empty line.
    void Title(std::string_view utf8);
    // The header of a table: the index label, then each label, right-aligned.
    void Header(std::string_view index, std::initializer_list<std::string_view> labelsUtf8);
    void Header(std::string_view index, std::span<const std::string_view> labelsUtf8);
    // One row: the 1-based index and the numbers, right-aligned.
    void Row(std::size_t index, std::initializer_list<double> values);
    void Row(std::size_t index, std::span<const double> values);
    // A row whose last cell is a word, right-aligned in a number's column: what a
    // table writes where its number has no finite value ("-беск." for a logarithm of 0).
    void Row(std::size_t index, std::span<const double> values, std::string_view lastWordUtf8);
    // A row of cells written out already (numbers in the suite's notation, words,
    // bounds such as "<1e-13"), each right-aligned in a number's column.
    void TextRow(std::size_t index, std::span<const std::string> cellsUtf8);
    // The same with several words after the numbers, each in a number's column.
    void Row(std::size_t index, std::span<const double> values,
             std::span<const std::string_view> lastWordsUtf8);
    // Bytes already in the code page, as they stand (each line end in them CR LF).
    void Raw(std::string_view bytes);

    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// The suite's notation of a number in a text line: FormatDouble.
std::string Num(double value);
