/*
 * Declares the layout of the medium's parameter file and reads that file into MediumParameters.
 * The layout has six fields, each with a name, a Russian description, a kind, its allowed range as
 * text and as a check, and a default text. ReadInputFile returns the values in field order, and
 * ReadMediumParameters maps them by position.
 */
#include "medium/MediumInputs.h"

#include <array>

#include "textdata/Workspace.h"

namespace {

// The order of these entries fixes each value's index, both in ReadMediumParameters and in the
// model's range check, which walks these fields. Reordering them would mix up the parameters.
constexpr std::array<FieldLayout, 6> MediumFields{{
    {"ResponseCount", "число значений амплитудно-частотной характеристики", FieldKind::Integer,
     "целое число от 1 до 199", "от 1 до 199", [](double v) { return v >= 1 && v <= MediumMaxResponseCount; },
     "100"},
    {"ImpulseCount", "число отсчетов импульсной характеристики", FieldKind::Integer,
     "целое число от 1 до 10000", "от 1 до 10000",
     [](double v) { return v >= 1 && v <= MediumMaxImpulseCount; }, "200"},
    {"SymbolRate", "скорость передачи символов, Мбод", FieldKind::Real, "число больше 0", "больше 0",
     [](double v) { return v > 0; }, "2.048"},
    {"CableLength", "длина участка кабеля, км", FieldKind::Real, "число не меньше 0", "не меньше 0",
     [](double v) { return v >= 0; }, "2.2"},
    {"Attenuation", "километрическое затухание на опорной частоте, дБ/км", FieldKind::Real,
     "число не меньше 0", "не меньше 0", [](double v) { return v >= 0; }, "8.9"},
    {"ReferenceFrequency", "опорная частота, МГц", FieldKind::Real, "число больше 0", "больше 0",
     [](double v) { return v > 0; }, "1"},
}};

constexpr InputFileLayout MediumInput{MediumParameterFile, MediumFields};

}  // namespace

const InputFileLayout& MediumInputLayout() { return MediumInput; }

MediumParameters ReadMediumParameters(Workspace& workspace) {
    const std::vector<double> values = ReadInputFile(workspace, MediumInput);
    MediumParameters p;
    p.ResponseCount = static_cast<std::int32_t>(values[0]);
    p.ImpulseCount = static_cast<std::int32_t>(values[1]);
    p.SymbolRate = values[2];
    p.CableLength = values[3];
    p.Attenuation = values[4];
    p.ReferenceFrequency = values[5];
    return p;
}

// Wraps the folder in a FolderWorkspace that lives only for this read.
MediumParameters ReadMediumParameters(const std::filesystem::path& folder) {
    FolderWorkspace workspace(folder);
    return ReadMediumParameters(workspace);
}
