/*
 * Turns a calculator's description into its program's --help text and its template's title line,
 * and runs the program. RunCalculatorTool builds the help once and adds the parameter file's
 * template when there is one. It then hands RunFolderTool a callback that opens a FolderWorkspace
 * on the chosen folder, calls the description's Run and prints what Run returns. Entry lays out
 * every help line in two columns, wrapping the text on blanks at 80 characters.
 */
#include "calc/Calculator.h"

#include <algorithm>

#include "calc/FolderTool.h"
#include "textdata/Workspace.h"

namespace {

constexpr std::size_t HelpWidth = 80;

// Characters, not bytes, of UTF-8 text: the help is laid out in columns.
std::size_t Width(std::string_view utf8) {
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so "км" counts 2 although
    // it is 4 bytes.
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// "  <name>  <text>", the text wrapped at the help's width under its first column.
std::string Entry(std::string_view name, std::size_t nameWidth, std::string_view text) {
    std::string line = "  " + std::string(name);
    // Pads the name out to the column width, so every entry's text starts at the same column.
    line.append(nameWidth > Width(name) ? nameWidth - Width(name) : 0, ' ');
    line += "  ";
    const std::size_t indent = 2 + nameWidth + 2;
    std::size_t column = indent;
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        // A word moves to a new line, indented under the text column, when it and its blank would
        // pass 80; the first word always stays on the name's line. Example: nameWidth 20 gives
        // indent 24; at column 75 a 5-character word needs 75+1+5 = 81, so it wraps.
        if (!first && column + 1 + Width(word) > HelpWidth) {
            line += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!first) {
            line += ' ';
            ++column;
        }
        line += word;
        column += Width(word);
        first = false;
        // Skips the blank after the word; at the last word, end is text.size(), so start passes it
        // and the loop ends.
        start = end + 1;
    }
    return line + "\n";
}

std::size_t NameWidth(std::span<const CalculatorFile> files, std::size_t width) {
    for (const CalculatorFile& file : files) width = std::max(width, Width(file.Name));
    return width;
}

}  // namespace

std::string CalculatorHelp(const CalculatorDescription& c) {
    std::string help = "Использование: " + std::string(c.Program) +
                       (c.Input ? " [--template] [КАТАЛОГ]\n\n" : " [КАТАЛОГ]\n\n");
    help += c.Summary;
    // The input file, read files and written files share one name column, the widest name among
    // them.
    std::size_t fileWidth = NameWidth(c.Writes, NameWidth(c.Reads, c.Input ? Width(c.Input->FileName) : 0));
    help += "\nЧитает в КАТАЛОГЕ (по умолчанию в текущем):\n";
    if (c.Input) help += Entry(c.Input->FileName, fileWidth, "параметры (ниже)");
    for (const CalculatorFile& file : c.Reads) help += Entry(file.Name, fileWidth, file.Description);
    help += "Записывает туда:\n";
    for (const CalculatorFile& file : c.Writes) help += Entry(file.Name, fileWidth, file.Description);
    if (c.Input) {
        help += "\n" + std::string(c.Input->FileName) +
                ": значения по порядку, по одному в строке (или через пробелы):\n";
        // The parameter fields get a column of their own, as wide as their longest name.
        std::size_t nameWidth = 0;
        for (const FieldLayout& field : c.Input->Fields) nameWidth = std::max(nameWidth, Width(field.Name));
        for (const FieldLayout& field : c.Input->Fields)
            help += Entry(field.Name, nameWidth,
                          std::string(field.Description) + "; " + std::string(field.Expected) + ".");
    }
    help +=
        "\nПараметры:\n"
        "  -h, --help   эта справка\n"
        "  --version    версия программы\n";
    if (c.Input)
        help += "  --template   записать в КАТАЛОГ шаблон " + std::string(c.Input->FileName) +
                " с пояснением\n"
                "               каждого значения (если такого файла там нет) и закончить\n";
    help +=
        "\nКод завершения: 0 - файлы записаны; 1 - ошибка во входных данных или при записи\n"
        "(сообщение выводится в стандартный поток ошибок, прежние файлы не меняются);\n"
        "2 - неверная командная строка.\n";
    return help;
}

// Without a parameter file, the title begins with ": ".
std::string TemplateTitle(const CalculatorDescription& calculator) {
    return std::string(calculator.Input ? calculator.Input->FileName : "") + ": " +
           std::string(calculator.Title) + " (программа " + std::to_string(calculator.Number) + ", " +
           std::string(calculator.Program) + ")";
}

int RunCalculatorTool(int argc, char** argv, const CalculatorDescription& calculator) {
    const std::string help = CalculatorHelp(calculator);
    FolderTool tool{calculator.Program, help, {}};
    if (calculator.Input) tool.Templates.push_back(TemplateFile{calculator.Input, TemplateTitle(calculator)});
    // RunFolderTool calls this only for a run without --template, with an empty path for the
    // current directory.
    return RunFolderTool(argc, argv, tool, [&calculator](const std::filesystem::path& folder) {
        FolderWorkspace workspace(folder);
        PrintOut(calculator.Run(workspace));
    });
}
