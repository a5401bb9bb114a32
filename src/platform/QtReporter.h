#pragma once
// The application's error reporter: modal message boxes.

#include <QString>

#include "core/Reporter.h"

// Shows every report in a modal box over the active window: errors in the
// standard error box titled with the application title, math errors in a stop
// box titled with the program's file name.
class QtReporter : public ErrorReporter {
public:
    void ShowError(const std::string& message) override;
    void ShowMathError(const std::string& message) override;

    // The title of the standard error box: the program's file name without
    // directory and extension.
    static QString ApplicationTitle();
    // The title of the math error box: the program's file name without directory.
    static QString ProgramFileName();
};
