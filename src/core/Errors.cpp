/*
 * Builds the messages of the program's exception types. The floating-point and integer faults have
 * fixed texts, the file errors name the file and, when given, the reason, and ErrorText gives the
 * text to show for any std::exception.
 */
#include "core/Errors.h"

#include <new>
#include <utility>

Exception::Exception(std::string message) : message_(std::move(message)) {}

EZeroDivide::EZeroDivide() : EMathError("Деление на ноль в операции с плавающей точкой") {}
EInvalidOp::EInvalidOp() : EMathError("Недопустимая операция с плавающей точкой") {}
EOverflow::EOverflow() : EMathError("Переполнение в операции с плавающей точкой") {}
EDivByZero::EDivByZero() : EIntError("Целочисленное деление на ноль") {}

namespace {
// An empty reason adds nothing, so the message ends at the file name's closing quote.
std::string WithReason(std::string text, const std::string& reason) {
    if (!reason.empty()) text += ": " + reason;
    return text;
}
}  // namespace

EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason)
    : EStreamError(WithReason("Не удается открыть файл \"" + fileName + "\"", reason)),
      fileName_(fileName),
      reason_(reason) {}

EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason, const std::string& directory)
    : EStreamError(WithReason(
          "Не удается открыть файл \"" + fileName + "\" в рабочей папке \"" + directory + "\"", reason)),
      fileName_(fileName),
      reason_(reason) {}

// Keeps the name and the reason and rebuilds the message with the working folder added.
EFOpenError EFOpenError::InDirectory(const std::string& directory) const {
    return EFOpenError(fileName_, reason_, directory);
}

EFCreateError::EFCreateError(const std::string& fileName, const std::string& reason)
    : EStreamError(WithReason("Не удается записать файл \"" + fileName + "\"", reason)) {}

std::string ErrorText(const std::exception& error) {
    // std::bad_alloc gets its own text instead of its what().
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "Недостаточно памяти";
    return error.what();
}
