// Every calculator of the suite, through its description: its help lists every
// field of its input file, its template reads back and runs, and every field out
// of range, not a number or missing stops it with the message naming the file, the
// line and the field, leaving its old output files as they were.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/InputFile.h"
#include "calculators/Chain.h"
#include "calculators/Registry.h"
#include "core/Errors.h"
#include "medium/MediumCalculator.h"
#include "textdata/Cp1251.h"
#include "textdata/Workspace.h"

namespace {

using ::testing::HasSubstr;

std::vector<const CalculatorDescription*> AllCalculators() {
    std::vector<const CalculatorDescription*> all = {&MediumCalculator()};
    for (const CalculatorDescription* calculator : SuiteCalculators()) all.push_back(calculator);
    return all;
}

// Every input file of the suite filled in from its template, the demo's noise
// parameters, and the gain table and noise sweep the medium and the noise make of
// them: what each calculator reads besides its own.
MemoryWorkspace FilledWorkspace() {
    static const MemoryWorkspace filled = [] {
        MemoryWorkspace workspace;
        for (const CalculatorDescription* calculator : AllCalculators()) {
            if (!calculator->Input) continue;
            workspace.Files[std::string(calculator->Input->FileName)] =
                InputFileTemplate(*calculator->Input, "");
        }
        workspace.Files["input_app_2.txt"] =
            "100\r\n16\r\n50\r\n1\r\n1\r\n1e+06\r\n1.38e-23\r\n6\r\n75\r\n290\r\n2.048e+06\r\n1\r\n";
        MediumCalculator().Run(workspace);
        NoiseStep().Run(workspace);
        return workspace;
    }();
    return filled;
}

void SetOldOutputs(MemoryWorkspace& workspace, const CalculatorDescription& calculator) {
    for (const CalculatorFile& file : calculator.Writes) workspace.Files[std::string(file.Name)] = "earlier";
}

void ExpectOldOutputs(const MemoryWorkspace& workspace, const CalculatorDescription& calculator) {
    for (const CalculatorFile& file : calculator.Writes)
        EXPECT_EQ(workspace.Files.at(std::string(file.Name)), "earlier") << file.Name;
}

// The template with the value on field `index`'s line (its line number is index + 3)
// replaced by `value`.
std::string WithValue(const InputFileLayout& layout, std::size_t index, const std::string& value) {
    std::string text = InputFileTemplate(layout, "");
    std::size_t start = 0;
    for (std::size_t line = 0; line < index + 2; ++line) start = text.find("\r\n", start) + 2;
    const std::size_t end = text.find(' ', start);
    return text.substr(0, start) + value + text.substr(end);
}

// A value outside the field's range, of its kind.
std::string OutOfRange(const FieldLayout& field) {
    for (const double candidate : {-1e30, -1.0, -0.5, 0.0, 2.0, 4.0, 64.0, 1e30}) {
        if (field.Accepts(candidate)) continue;
        if (field.Kind == FieldKind::Integer && std::fabs(candidate) > 1e9) continue;
        return field.Kind == FieldKind::Integer
                   ? std::to_string(static_cast<long>(candidate))
                   : std::string(candidate == -1e30  ? "-1e+30"
                                 : candidate == 1e30 ? "1e+30"
                                                     : std::to_string(candidate));
    }
    return {};
}

// The help with every run of blanks and line ends as one blank, as it reads.
std::string Flowing(const std::string& help) {
    std::string flowing;
    for (const char c : help) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && !flowing.empty() && flowing.back() == ' ') continue;
        flowing += blank ? ' ' : c;
    }
    return flowing;
}

TEST(SuiteCalculatorsTest, HelpNamesEveryFieldAndEveryFile) {
    for (const CalculatorDescription* calculator : AllCalculators()) {
        SCOPED_TRACE(calculator->Program);
        const std::string help = Flowing(CalculatorHelp(*calculator));
        EXPECT_THAT(help, ::testing::StartsWith("Использование: " + std::string(calculator->Program)));
        for (const CalculatorFile& file : calculator->Writes)
            EXPECT_THAT(help, HasSubstr(std::string(file.Name)));
        if (!calculator->Input) continue;
        EXPECT_THAT(help, HasSubstr("--template"));
        for (const FieldLayout& field : calculator->Input->Fields) {
            EXPECT_THAT(help, HasSubstr(std::string(field.Name)));
            EXPECT_THAT(help, HasSubstr(std::string(field.Expected)));
        }
    }
}

TEST(SuiteCalculatorsTest, TemplatesRunAndWriteEveryFile) {
    for (const CalculatorDescription* calculator : AllCalculators()) {
        SCOPED_TRACE(calculator->Program);
        MemoryWorkspace workspace = FilledWorkspace();
        SetOldOutputs(workspace, *calculator);
        const std::string summary = calculator->Run(workspace);
        EXPECT_THAT(summary, HasSubstr("Записан"));
        for (const CalculatorFile& file : calculator->Writes) {
            const std::string& bytes = workspace.Files.at(std::string(file.Name));
            EXPECT_NE(bytes, "earlier") << file.Name;
            // A character the code page lacks (≥, α, τ) would have become "?".
            EXPECT_EQ(bytes.find('?'), std::string::npos) << file.Name;
            EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << file.Name;
        }
    }
}

TEST(SuiteCalculatorsTest, BadFieldStopsTheRunAndLeavesTheOldFiles) {
    for (const CalculatorDescription* calculator : AllCalculators()) {
        if (!calculator->Input) continue;
        const InputFileLayout& layout = *calculator->Input;
        for (std::size_t i = 0; i < layout.Fields.size(); ++i) {
            const FieldLayout& field = layout.Fields[i];
            const std::string prefix = "Файл \"" + std::string(layout.FileName) + "\", строка " +
                                       std::to_string(i + 3) + ": " + FieldText(field);
            struct Case {
                std::string what;
                std::string file;
                std::string message;
            };
            const std::string outOfRange = OutOfRange(field);
            const std::vector<Case> cases = {
                {"OutOfRange", WithValue(layout, i, outOfRange), prefix + " = "},
                {"NotANumber", WithValue(layout, i, "x1"),
                 prefix + " не прочитано: записано \"x1\", а ожидалось " + std::string(field.Expected)},
                {"Missing", WithValue(layout, i, ""),
                 prefix + " не прочитано: в строке только комментарий, а ожидалось " +
                     std::string(field.Expected)},
            };
            for (const Case& row : cases) {
                SCOPED_TRACE(std::string(calculator->Program) + " " + std::string(field.Name) + " " +
                             row.what);
                MemoryWorkspace workspace = FilledWorkspace();
                workspace.Files[std::string(layout.FileName)] = row.file;
                SetOldOutputs(workspace, *calculator);
                EXPECT_THAT([&] { calculator->Run(workspace); },
                            ::testing::ThrowsMessage<Exception>(::testing::StartsWith(row.message)));
                ExpectOldOutputs(workspace, *calculator);
            }
        }
    }
}

}  // namespace
