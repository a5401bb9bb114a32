#pragma once
// Files written whole or not at all: the text panes' saves and the chart images.
// Qt Core only, so the command-line tools share it without widgets.

#include <string>
#include <string_view>

// Writes the bytes to a temporary file beside the target, which replaces the target
// only once complete: a save that fails half-way leaves the old file, or none. No
// direct-write fallback: where no temporary file can be made, writing in place
// could leave a truncated file, so that save fails instead.
//
// Every step is checked before the target is touched: the temporary file made, the
// bytes written, then flushed to the disk (fsync), so that a full disk, a quota or an
// I/O error is found while the old file still stands; then the rename over the
// target. A file that cannot be created, written or replaced throws EFCreateError
// naming it with the reason in Russian ("недостаточно места на диске", "доступ
// запрещен", ...), and the old file is as it was. The one failure that can come after
// the rename, of closing the temporary file that was already on the disk, is
// reported too, though the target is then the new file.
void WriteWholeFile(const std::string& fileName, std::string_view bytes);

// The steps of WriteWholeFile that can meet a full disk.
enum class WholeFileStep {
    Write,  // the bytes into the temporary file
    Sync,   // the temporary file flushed to the disk
};

// For tests of what a failing disk does to a save: while the object lives, every
// WriteWholeFile of the process fails at `step` with the errno value `error`, as the
// system call of that step would once it has done its part. One at a time.
class ScopedWholeFileFault {
public:
    ScopedWholeFileFault(WholeFileStep step, int error);
    ~ScopedWholeFileFault();
    ScopedWholeFileFault(const ScopedWholeFileFault&) = delete;
    ScopedWholeFileFault& operator=(const ScopedWholeFileFault&) = delete;
};
