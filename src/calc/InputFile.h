#pragma once
// The input files of the suite's calculators ("input_app_N.txt"), described once as
// a table of fields and read by one reader: each value checked as soon as it is
// read, and every bad one a Russian message that names the file, the field, what
// stood there and what the field accepts. (The noise parameter file keeps its own
// reading rules.)
//
// A file holds its values in the order of the table, separated by any white space
// (one to a line is the usual form); anything after the last is not read. A value
// is one token of the suite's number syntax (NumberInputStream): an integer field
// takes "[+-]digits", a real field any number ReadFloat takes, stored in single
// precision as every reader of the suite stores it, then widened.
//
// A ";" starts a comment that runs to the line end, so a value may carry its
// meaning on its line ("2.2 ; CableLength: длина участка кабеля, км"), and blank
// lines and lines of comment alone may stand anywhere. A ";" ends the token before
// it ("2.2;..." is 2.2). A file without ";" reads as it always has. A comment never
// hides a missing value: a line that holds only a comment beginning with the name
// of the field whose value is due (or of a later field), as a template's line does
// once its value is deleted, is that field's missing value.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Workspace;

enum class FieldKind { Integer, Real };

struct FieldLayout {
    std::string_view Name;         // "CableLength": the name in messages, help and templates
    std::string_view Description;  // "длина участка кабеля, км": what it is, with its unit
    FieldKind Kind = FieldKind::Real;
    std::string_view Expected;                // what a read of it accepts: "число не меньше 0"
    std::string_view Allowed;                 // its range in a message about a value: "не меньше 0"
    bool (*Accepts)(double value) = nullptr;  // the range (integers arrive as whole numbers)
    std::string_view Example;                 // a good value, as a template writes it: "2.2"
};

struct InputFileLayout {
    std::string_view FileName;  // "input_app_11.txt"
    std::span<const FieldLayout> Fields;
};

// Reads the file from the workspace and returns its values in field order (an
// integer field's value is exact in a double). Throws Exception with a Russian
// message naming the file:
//   - the file does not open (missing, a folder, unreadable, not a regular file):
//     «Файл "<name>" не открывается для чтения: <reason>»;
//   - a token that is not a number of the field's kind, or only partly one ("2,2";
//     "100.5" for an integer), or an integer beyond 32 bits: «Файл "<name>", строка
//     <line>: поле <Name> (<Description>) не прочитано: записано "<token>", а
//     ожидалось <Expected>» (the token's odd bytes as \xNN, cut after 40 bytes; a
//     comma in it adds the hint that the fraction is set off by a full stop);
//   - the file ends before a field: «Файл "<name>": поле … не прочитано: файл
//     кончился, а ожидалось <Expected>»; a field's comment in place of its value:
//     «Файл "<name>", строка <line>: поле … не прочитано: в строке только
//     комментарий, а ожидалось <Expected>»;
//   - a real beyond the single range ("1e39", "1e400"): as a token that is no
//     number, with "и не больше 3.40282e+38" after what was expected;
//   - a value outside the field's range: «Файл "<name>", строка <line>: поле <Name>
//     (<Description>) = <value>, допустимо <Allowed>».
// The first bad field is named, whatever follows it. Reads no further than the end
// of the last field's token.
std::vector<double> ReadInputFile(Workspace& workspace, const InputFileLayout& layout);

// «поле <Name> (<Description>)», as the messages name a field.
std::string FieldText(const FieldLayout& field);

// The file as a form to fill in: a comment line with `titleUtf8`, one saying how the
// lines are laid out, then each field on its own line, its example value followed
// by "; <Name>: <Description>; <Expected>". Windows-1251 with CR LF. Read back, it
// gives the example values.
std::string InputFileTemplate(const InputFileLayout& layout, std::string_view titleUtf8);
