#pragma once
// The parameter file of the medium, "input_app_11.txt", which the user prepares.

#include <filesystem>
#include <string_view>

#include "calc/InputFile.h"
#include "medium/MediumModel.h"

class Workspace;

inline constexpr std::string_view MediumParameterFile = "input_app_11.txt";

// The file's six fields: ResponseCount and ImpulseCount (integers), then SymbolRate,
// CableLength, Attenuation and ReferenceFrequency (reals), with their ranges: q 1..199,
// n 1..10000, R and f0 above 0, L and a0 not below 0.
const InputFileLayout& MediumInputLayout();

// Reads "input_app_11.txt" from the workspace (ReadInputFile: each field checked as
// soon as it is read, every bad one a Russian message naming the file and the
// field) into the parameters.
MediumParameters ReadMediumParameters(Workspace& workspace);
// The same from the folder.
MediumParameters ReadMediumParameters(const std::filesystem::path& folder);
