/*
 * Sends every error report through one global reporter pointer. When no reporter is installed, the
 * pointer falls back to a static StderrReporter.
 */
#include "core/Reporter.h"

#include <cstdio>

void StderrReporter::ShowError(const std::string& message) {
    std::fprintf(stderr, "Ошибка: %s\n", message.c_str());
    std::fflush(stderr);
}

void StderrReporter::ShowMathError(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
}

namespace {
StderrReporter defaultReporter;
ErrorReporter* current = &defaultReporter;
}  // namespace

ErrorReporter& Reporter() { return *current; }

ErrorReporter* SetReporter(ErrorReporter* reporter) {
    ErrorReporter* previous = current;
    current = reporter ? reporter : &defaultReporter;
    // Returns nullptr instead of the default's address, so ScopedReporter's restore through
    // SetReporter(nullptr) brings the default back.
    return previous == &defaultReporter ? nullptr : previous;
}
