#pragma once
// Permissions as an ordinary user meets them, in tests that run as root.

#include <unistd.h>

namespace testsupport {

// While alive, the process acts as the unprivileged user "nobody" when it runs as
// root, so permissions hold for it as they do for any user. Root's rights come
// back at the end (the saved user id stays 0).
class WithoutRootRights {
public:
    static constexpr uid_t Nobody = 65534;
    WithoutRootRights() {
        if (::geteuid() != 0 || ::setegid(Nobody) != 0) return;
        if (::seteuid(Nobody) == 0) {
            active_ = true;
        } else {
            [[maybe_unused]] const int group = ::setegid(0);
        }
    }
    ~WithoutRootRights() {
        if (!active_) return;
        [[maybe_unused]] const int user = ::seteuid(0);
        [[maybe_unused]] const int group = ::setegid(0);
    }
    WithoutRootRights(const WithoutRootRights&) = delete;
    WithoutRootRights& operator=(const WithoutRootRights&) = delete;

    // Whether the process now acts without root's rights.
    static bool Unprivileged() { return ::geteuid() != 0; }

private:
    bool active_ = false;
};

}  // namespace testsupport
