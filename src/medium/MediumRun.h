#pragma once
// The medium's command: "input_app_11.txt" in, the three output_app_11 files out.

#include <array>
#include <filesystem>

#include "core/FileReplacement.h"
#include "medium/MediumModel.h"

class Workspace;

// The three files for the parameters, in the order they are replaced: the gain
// table the noise analysis reads, then the two pane texts.
std::array<FileContent, 3> MediumFiles(const MediumParameters& p, const MediumResult& r);

// What the tool reports after a run.
struct MediumSummary {
    MediumParameters Parameters;
    MediumResult Result;
};

// Reads "input_app_11.txt" from the workspace, computes, and replaces
// "output_app_11_dachx.txt", "output_app_11_gachx.txt" and "output_app_11_gimp.txt"
// there (Workspace::ReplaceFiles). All three texts are made before the first file
// is touched, so a bad input, a full disk or a folder that cannot be written leaves
// the three old files as they were. Throws Exception (ReadMediumParameters,
// ReplaceFiles) with a Russian message.
MediumSummary RunMedium(Workspace& workspace);
// The same in a folder.
MediumSummary RunMedium(const std::filesystem::path& folder);
