#pragma once
// The error classes of the component library that the whole program raises.
// Plain C++ with no Qt, so the numeric core can raise them too.
// Messages are UTF-8 text; the window layer shows them as they stand.

#include <exception>
#include <string>
#include <string_view>

// Base of every error the program raises on purpose. An event handler that lets
// one escape has its message shown in the standard error box; the loop goes on.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    // Puts where the error arose in front of its message ("Файл "x": поле y: "); the
    // error keeps its class, so it ends what it ends as before.
    void AddContext(std::string_view prefix) { message_.insert(0, prefix); }

private:
    std::string message_;
};

// Floating-point faults: they end the command, paint or resize where they arise.
class EMathError : public Exception {
public:
    using Exception::Exception;
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide();
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp();
};
class EOverflow : public EMathError {
public:
    EOverflow();
};

// Integer faults.
class EIntError : public Exception {
public:
    using Exception::Exception;
};
class EDivByZero : public EIntError {
public:
    EDivByZero();
};

// File errors of the whole-file loads and saves (panes, editor, about text).
class EStreamError : public Exception {
public:
    using Exception::Exception;
};
// A file that could not be opened for reading; the message names the file.
class EFOpenError : public EStreamError {
public:
    EFOpenError(const std::string& fileName, const std::string& reason);
    // The same error, its message also naming the working directory the relative
    // name was looked up in (for start-up, where nothing else says where that was).
    EFOpenError InDirectory(const std::string& directory) const;

private:
    EFOpenError(const std::string& fileName, const std::string& reason, const std::string& directory);
    std::string fileName_;
    std::string reason_;
};
// A file that could not be created or written; the message names the file.
class EFCreateError : public EStreamError {
public:
    EFCreateError(const std::string& fileName, const std::string& reason);
};

// The text an error is reported with: the message of the program's own errors and
// of the standard library's, but in Russian for a failed allocation
// ("Недостаточно памяти"), which the library names in English.
std::string ErrorText(const std::exception& error);
