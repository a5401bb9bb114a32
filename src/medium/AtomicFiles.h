#pragma once
// Whole-file replacement of a set of files in one folder, so that a reader never
// sees half a file and a run that fails leaves the files as they were. Plain C++
// and the C library, no Qt: the command-line tools use it.

#include <filesystem>
#include <span>
#include <string>

struct FileContent {
    std::string Name;   // a file name in the folder
    std::string Bytes;  // its whole new content
};

// Replaces each file in `folder` with its bytes:
//   1. every new content is written whole to a temporary file of its own beside the
//      target (".<name>.<random>.tmp"), so a full disk or a folder we may not write
//      in fails here, before any target is touched;
//   2. each temporary is renamed over its target, in the order given. Should one
//      rename fail (the target is a folder, or a file we may not replace), the
//      targets already replaced get their old bytes back the same way, and a target
//      that did not exist before is removed again.
// On failure every temporary is removed and EFCreateError names the file with a
// Russian reason. The replaced files get the default permissions of a new file.
void ReplaceFiles(const std::filesystem::path& folder, std::span<const FileContent> files);
