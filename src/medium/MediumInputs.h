#pragma once
// The parameter file of the medium, "input_app_11.txt", which the user prepares.

#include <filesystem>
#include <string_view>

#include "medium/MediumModel.h"

inline constexpr std::string_view MediumParameterFile = "input_app_11.txt";

// Reads "input_app_11.txt" in `folder`: ResponseCount and ImpulseCount (integers),
// then SymbolRate, CableLength, Attenuation and ReferenceFrequency (real numbers,
// stored in single precision as every reader of the suite stores them, then
// widened), separated by any white space; anything after the sixth is not read.
// Each field is checked as soon as it is read, so the message names the first bad
// one whatever follows it. Throws Exception with a Russian message naming the file:
//   - the file does not open (missing, a folder, unreadable);
//   - the file ends before a field, or the token where it stands is not a number of
//     its kind, or only partly one ("2,2", "100.5" for a count): the field, the
//     token (non-printing bytes as \xNN) and what the field accepts;
//   - a real number beyond the single range ("1e39", "1e400", "-1e39"): the same,
//     with the limit of the range;
//   - a value outside its range (q 1..199, n 1..10000, R and f0 above 0, L and a0
//     not below 0): the field, the value and the allowed range.
MediumParameters ReadMediumParameters(const std::filesystem::path& folder);
