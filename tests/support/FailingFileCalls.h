#pragma once
// Makes the file layer's write, sync or close fail as a full disk or a network file
// system makes them fail, for as long as the object lives: the seam of
// core/FileAccess.h, so a test needs no full disk of its own.

#include <cerrno>

#include "core/FileAccess.h"

namespace testsupport {

class FailingFileCalls {
public:
    enum class Step { Write, Sync, Close };

    // Every call of `step` fails with `error`; `afterCalls` calls succeed first.
    FailingFileCalls(Step step, int error, int afterCalls = 0) {
        failingStep = step;
        failingError = error;
        callsLeft = afterCalls;
        filecalls::Calls calls = filecalls::System();
        if (step == Step::Write) calls.Write = &FailWrite;
        if (step == Step::Sync) calls.Sync = &FailSync;
        if (step == Step::Close) calls.Close = &FailClose;
        previous_ = filecalls::Replace(calls);
    }
    ~FailingFileCalls() { filecalls::Replace(previous_); }
    FailingFileCalls(const FailingFileCalls&) = delete;
    FailingFileCalls& operator=(const FailingFileCalls&) = delete;

private:
    static bool Fails() {
        if (callsLeft > 0) {
            --callsLeft;
            return false;
        }
        errno = failingError;
        return true;
    }
    static ssize_t FailWrite(int descriptor, const void* bytes, std::size_t count) {
        return Fails() ? -1 : filecalls::System().Write(descriptor, bytes, count);
    }
    static int FailSync(int descriptor) { return Fails() ? -1 : filecalls::System().Sync(descriptor); }
    // The descriptor is closed all the same, as the system does after a failed close.
    static int FailClose(int descriptor) {
        const bool fails = Fails();
        const int saved = errno;
        filecalls::System().Close(descriptor);
        if (!fails) return 0;
        errno = saved;
        return -1;
    }

    static inline Step failingStep = Step::Write;
    static inline int failingError = 0;
    static inline int callsLeft = 0;
    filecalls::Calls previous_{};
};

}  // namespace testsupport
