#include "medium/MediumRun.h"

#include <string>

#include "medium/MediumInputs.h"
#include "medium/MediumTexts.h"
#include "textdata/SiblingFiles.h"

std::array<FileContent, 3> MediumFiles(const MediumParameters& p, const MediumResult& r) {
    return {FileContent{std::string(files::ChannelResponseData), MediumResponseDataText(p, r)},
            FileContent{std::string(files::MediumResponse), MediumResponseReportText(p, r)},
            FileContent{std::string(files::MediumImpulse), MediumImpulseReportText(p, r)}};
}

MediumSummary RunMedium(const std::filesystem::path& folder) {
    MediumSummary summary;
    summary.Parameters = ReadMediumParameters(folder);
    summary.Result = ComputeMedium(summary.Parameters);
    const std::array<FileContent, 3> outputs = MediumFiles(summary.Parameters, summary.Result);
    ReplaceFiles(folder, outputs);
    return summary;
}
