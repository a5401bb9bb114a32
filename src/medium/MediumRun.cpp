/*
 * Runs the medium's command in one pass: read the parameters from a workspace, compute, build all
 * three output texts, then have the workspace replace them together. The folder overload wraps the
 * same run in a FolderWorkspace.
 */
#include "medium/MediumRun.h"

#include <string>

#include "medium/MediumInputs.h"
#include "medium/MediumTexts.h"
#include "textdata/SiblingFiles.h"
#include "textdata/Workspace.h"

std::array<FileContent, 3> MediumFiles(const MediumParameters& p, const MediumResult& r) {
    return {FileContent{std::string(files::ChannelResponseData), MediumResponseDataText(p, r)},
            FileContent{std::string(files::MediumResponse), MediumResponseReportText(p, r)},
            FileContent{std::string(files::MediumImpulse), MediumImpulseReportText(p, r)}};
}

MediumSummary RunMedium(Workspace& workspace) {
    MediumSummary summary;
    summary.Parameters = ReadMediumParameters(workspace);
    summary.Result = ComputeMedium(summary.Parameters);
    // All three texts are built before ReplaceFiles, so a throw while formatting leaves the old
    // files untouched.
    const std::array<FileContent, 3> outputs = MediumFiles(summary.Parameters, summary.Result);
    workspace.ReplaceFiles(outputs);
    return summary;
}

MediumSummary RunMedium(const std::filesystem::path& folder) {
    FolderWorkspace workspace(folder);
    return RunMedium(workspace);
}
