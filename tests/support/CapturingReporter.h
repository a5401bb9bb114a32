#pragma once
// A reporter that keeps the texts of the reports instead of showing them.

#include <string>
#include <vector>

#include "core/Reporter.h"

namespace testsupport {

// Errors and math errors go to separate lists.
class CapturingReporter : public ErrorReporter {
public:
    void ShowError(const std::string& message) override { Errors.push_back(message); }
    void ShowMathError(const std::string& message) override { MathErrors.push_back(message); }
    std::vector<std::string> Errors;
    std::vector<std::string> MathErrors;
};

}  // namespace testsupport
