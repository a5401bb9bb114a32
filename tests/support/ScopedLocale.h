#pragma once
// A C locale for the lifetime of a scope, such as one whose decimal separator is the
// comma, under which the files of the suite must still be written and read alike.

#include <clocale>
#include <string>

namespace testsupport {

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) {
        const char* current = std::setlocale(LC_ALL, nullptr);
        previous_ = current ? current : "C";
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // False when the locale is not installed; the locale in force is unchanged then.
    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

// The Russian locale of the users, whose decimal separator is the comma.
inline constexpr const char* RussianLocale = "ru_RU.UTF-8";

}  // namespace testsupport
