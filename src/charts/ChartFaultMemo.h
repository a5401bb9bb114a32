#pragma once
// Keeps a chart window from reporting the same fault at every repaint. A fault in a
// drawing is shown in a modal box, and the box itself makes the window repaint, so
// reporting every time would chain boxes without end. A window reports a fault
// once for a given state of its file and again only after the file has changed.
// Plain C++ with no Qt.

#include <cstdint>
#include <optional>
#include <string>

#include "core/Errors.h"

// What identifies one state of a file: whether it exists as a regular file, its
// size, its modification time to the nanosecond and a hash of its first mebibyte.
// The time is kept as the file system gives it, seconds and nanoseconds apart: as one
// count of nanoseconds it would not fit 64 bits past the year 2262, and a file can be
// stamped with any time.
struct FileState {
    bool Exists = false;
    std::uintmax_t Size = 0;
    std::int64_t ModifiedSeconds = 0;
    std::int64_t ModifiedNanoseconds = 0;
    std::uint64_t ContentHash = 0;
    friend bool operator==(const FileState&, const FileState&) = default;
};

// The state of the named file now; a missing or unreadable file, or anything that
// is not a regular file, has Exists = false. Never blocks, whatever the name holds.
FileState CurrentFileState(const std::string& fileName);

// Remembers the file state of the last reported fault of one window.
class ChartFaultMemo {
public:
    // Runs `draw`. A fault it throws (a floating-point fault, EMathError, or an integer
    // one, EIntError: what a drawing raises on its file's numbers) is passed on to be
    // reported unless a fault was already reported for the file in its present state;
    // then it is swallowed. Anything else `draw` throws (std::bad_alloc, any other
    // error) is no fault of the file: it passes on every time, and the memo is left as
    // it was. A drawing without fault forgets the remembered state.
    template <class Draw>
    void Run(const std::string& fileName, Draw&& draw) {
        try {
            draw();
            reported_.reset();
        } catch (const EMathError&) {
            if (!FirstReportFor(fileName)) return;
            throw;
        } catch (const EIntError&) {
            if (!FirstReportFor(fileName)) return;
            throw;
        }
    }

    // True (and remembers the file's state) when a fault for the file's present
    // state has not been reported yet.
    bool FirstReportFor(const std::string& fileName);

private:
    std::optional<FileState> reported_;
};
