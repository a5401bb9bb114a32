#pragma once
// Keeps a chart window from reporting the same fault at every repaint. A fault in a
// drawing is shown in a modal box, and the box itself makes the window repaint, so
// reporting every time would chain boxes without end. A window reports a fault
// once for a given state of its file and again only after the file has changed.
// Plain C++ with no Qt.

#include <cstdint>
#include <optional>
#include <string>

// What identifies one state of a file: whether it exists as a regular file, its
// size, its modification time to the nanosecond and a hash of its first mebibyte.
struct FileState {
    bool Exists = false;
    std::uintmax_t Size = 0;
    std::int64_t ModifiedTicks = 0;
    std::uint64_t ContentHash = 0;
    friend bool operator==(const FileState&, const FileState&) = default;
};

// The state of the named file now; a missing or unreadable file, or anything that
// is not a regular file, has Exists = false. Never blocks, whatever the name holds.
FileState CurrentFileState(const std::string& fileName);

// Remembers the file state of the last reported fault of one window.
class ChartFaultMemo {
public:
    // Runs `draw`. A fault it throws is passed on to be reported unless the same fault
    // was already reported for the file in its present state; then it is swallowed.
    // A drawing without fault forgets the remembered state.
    template <class Draw>
    void Run(const std::string& fileName, Draw&& draw) {
        try {
            draw();
            reported_.reset();
        } catch (...) {
            if (!FirstReportFor(fileName)) {
                return;
            }
            throw;
        }
    }

    // True (and remembers the file's state) when a fault for the file's present
    // state has not been reported yet.
    bool FirstReportFor(const std::string& fileName);

private:
    std::optional<FileState> reported_;
};
