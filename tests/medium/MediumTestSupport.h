#pragma once
// Shared pieces of the medium's tests: a scratch folder per test, whole-file
// helpers, the demo cable, and a guard that gives up root's rights for a while.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "medium/MediumModel.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WithoutRootRights.h"

namespace mediumtest {

namespace fs = std::filesystem;

using testsupport::CrLfLines;
using testsupport::Listing;
using testsupport::ReadBytes;
using testsupport::WithoutRootRights;
using testsupport::WriteBytes;

// The three files the medium writes, in the order it replaces them.
inline const std::vector<std::string>& OutputNames() {
    static const std::vector<std::string> names = {"output_app_11_dachx.txt", "output_app_11_gachx.txt",
                                                   "output_app_11_gimp.txt"};
    return names;
}

// The demo's section: an E1 regenerator section of 2.2 km of 0.7/2.9 mm coaxial pair.
inline MediumParameters DemoCable() {
    MediumParameters p;
    p.ResponseCount = 100;
    p.ImpulseCount = 200;
    p.SymbolRate = 2.048;
    p.CableLength = 2.2;
    p.Attenuation = 8.9;
    p.ReferenceFrequency = 1;
    return p;
}

// A fresh folder per test; the three output files of an earlier run on demand.
class ScratchFolderTest : public testsupport::ScratchFolderTest {
protected:
    static void WriteOldOutputs(const fs::path& folder) { testsupport::WriteOldFiles(folder, OutputNames()); }
    static void ExpectOldOutputs(const fs::path& folder) {
        testsupport::ExpectOldFiles(folder, OutputNames());
    }
};

}  // namespace mediumtest
