#pragma once
// A calculator of the suite described once: its number, its program, the files it
// reads and writes and how it runs. The description makes the program's help, runs
// it from the command line and in the chain of the whole suite, and drives its
// tests and fuzz target.

#include <span>
#include <string>
#include <string_view>

#include "calc/InputFile.h"

class Workspace;

struct CalculatorFile {
    std::string_view Name;  // "output_app_14_gimp.txt"
    std::string_view Description;  // what it holds, for the help: "форма импульса (нижнее поле)"
};

struct CalculatorDescription {
    int Number = 0;            // the suite's number: 14
    std::string_view Program;  // "quellin-signal"
    std::string_view Title;    // what it computes, in a few words: "форма сигнала"
    std::string_view Summary;  // the help's paragraph on what it does, UTF-8, lines ending in '\n'
    const InputFileLayout* Input = nullptr;  // its own parameter file, if any
    std::span<const CalculatorFile> Reads;   // the other files it reads
    std::span<const CalculatorFile> Writes;  // what it writes, in the order it replaces them
    // Reads the inputs from the workspace, computes, makes every output text and
    // replaces the outputs whole (Workspace::ReplaceFiles), so a failure leaves the
    // old outputs as they were. Returns what the tool prints: one or a few lines of
    // UTF-8, each ending in '\n'. Throws Exception with a Russian message.
    std::string (*Run)(Workspace& workspace) = nullptr;
};

// The --help text: usage, the summary, the files read and written, the fields of the
// parameter file with their units and ranges, the options and the exit statuses.
std::string CalculatorHelp(const CalculatorDescription& calculator);

// "<input file>: <title> (программа <number>, <program>)": its template's first line.
std::string TemplateTitle(const CalculatorDescription& calculator);

// main() of the calculator's program (RunFolderTool around Run in the folder).
int RunCalculatorTool(int argc, char** argv, const CalculatorDescription& calculator);
