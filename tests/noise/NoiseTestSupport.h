#pragma once
// Shared pieces of the noise tests: a scratch folder per test, the example inputs
// and file helpers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/Reporter.h"
#include "noise/NoiseAnalysis.h"
#include "support/CapturingReporter.h"
#include "support/Faults.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "textdata/Cp1251.h"
#include "textdata/SiblingFiles.h"

namespace noisetest {

// The four output files, in the order the command opens them.
inline const std::vector<std::string>& OutputFiles() {
    static const std::vector<std::string> names = {
        std::string(files::NoiseReport), std::string(files::NoiseDeviationTable),
        std::string(files::NoiseTextChart), std::string(files::NoiseChartData)};
    return names;
}

using testsupport::CrLfLines;
using testsupport::ReadBytes;
using testsupport::ThrownFault;
using testsupport::WriteBytes;

inline std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// The noise parameter file as the user writes it: five integers on one line,
// seven floats on the next. Fields are texts so a test can put anything there.
struct ParameterText {
    std::string ResponseCount = "100";
    std::string CanvasScaleX = "12";
    std::string SweepCount = "10";
    std::string ChartRowStep = "1";
    std::string ChartColumnStep = "1";
    std::string ResultScale = "1";
    std::string BoltzmannConstant = "1";
    std::string NoiseFactorDb = "0";
    std::string InputResistance = "1";
    std::string Temperature = "1";
    std::string BandScale = "1";
    std::string ChartLevelScale = "1";

    std::string Text() const {
        return ResponseCount + " " + CanvasScaleX + " " + SweepCount + " " + ChartRowStep + " " +
               ChartColumnStep + "\r\n" + ResultScale + " " + BoltzmannConstant + " " + NoiseFactorDb + " " +
               InputResistance + " " + Temperature + " " + BandScale + " " + ChartLevelScale + "\r\n";
    }
};

// A channel response file: the two lead values, then the values ten to a line.
inline std::string ResponseText(const std::vector<std::string>& values) {
    std::string text = "0 0.01\r\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += values[i];
        text += (i % 10 == 9 || i + 1 == values.size()) ? "\r\n" : " ";
    }
    return text;
}

inline std::vector<std::string> Ones(std::size_t count) { return std::vector<std::string>(count, "1"); }

// Each test has a fresh folder of its own for the command's files, with math
// error reports captured instead of shown.
class NoiseDirTest : public ::testing::Test {
protected:
    const std::filesystem::path& Dir() const { return dir_.Path(); }

    void WriteInputs(const ParameterText& parameters, const std::string& response) const {
        dir_.Write(files::NoiseParameters, parameters.Text());
        dir_.Write(files::ChannelResponseData, response);
    }
    void WriteExampleInputs() const { WriteInputs(ParameterText{}, ResponseText(Ones(100))); }

    std::string Output(const std::string& name) const { return dir_.Read(name); }

    testsupport::CapturingReporter reporter_;
    ScopedReporter scopedReporter_{reporter_};

private:
    testsupport::TempDir dir_;
};

}  // namespace noisetest
