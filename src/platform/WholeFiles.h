#pragma once
// Files written whole or not at all: the text panes' saves and the chart images.
// Qt Core only, so the command-line tools share it without widgets.

#include <string>
#include <string_view>

// Writes the bytes to a temporary file beside the target, which replaces the target
// only once complete: a save that fails half-way leaves the old file, or none. No
// direct-write fallback: where no temporary file can be made, writing in place
// could leave a truncated file, so that save fails instead. A file that cannot be
// created or replaced throws EFCreateError naming it.
void WriteWholeFile(const std::string& fileName, std::string_view bytes);
