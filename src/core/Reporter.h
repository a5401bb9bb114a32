#pragma once
// The one place through which every error report leaves the program.
// The application installs a reporter that shows modal boxes, the command-line
// tools one that writes to standard error, tests one that captures the texts.
// Plain C++ with no Qt.

#include <string>

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // The standard error box: an error that ended a command, a paint or start-up.
    virtual void ShowError(const std::string& message) = 0;
    // The math error report ("sqrt: DOMAIN error"): a modal stop box titled with
    // the program's file name; the computation goes on when it returns.
    virtual void ShowMathError(const std::string& message) = 0;
};

// Writes "Ошибка: <message>" and math errors as they stand to standard error.
class StderrReporter : public ErrorReporter {
public:
    void ShowError(const std::string& message) override;
    void ShowMathError(const std::string& message) override;
};

// The reporter in force; a StderrReporter until one is installed.
ErrorReporter& Reporter();
// Installs a reporter (nullptr restores the standard-error one) and returns the previous.
ErrorReporter* SetReporter(ErrorReporter* reporter);

// Installs a reporter for the lifetime of a scope, e.g. a test.
class ScopedReporter {
public:
    explicit ScopedReporter(ErrorReporter& reporter) : previous_(SetReporter(&reporter)) {}
    ~ScopedReporter() { SetReporter(previous_); }
    ScopedReporter(const ScopedReporter&) = delete;
    ScopedReporter& operator=(const ScopedReporter&) = delete;

private:
    ErrorReporter* previous_;
};
