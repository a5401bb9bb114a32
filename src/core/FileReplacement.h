#pragma once
// Whole-file replacement of a set of files in one folder, so that a reader never
// sees half a file and a run that fails leaves the files as they were. Every
// calculator of the suite writes its results this way. Plain C++ and the C
// library, no Qt.

#include <filesystem>
#include <span>
#include <string>

struct FileContent {
    std::string Name;   // a file name in the folder
    std::string Bytes;  // its whole new content
};

// Replaces each file in `folder` with its bytes:
//   1. every new content is written whole to a temporary file of its own beside the
//      target (".<name>.<random>.tmp"), synced to the disk and closed, each step
//      checked (a full disk or a network file system may report a failed write
//      only at the sync or the close), so every failure to write happens here,
//      before any target is touched. A temporary takes the permission bits of the
//      file it replaces; a new file gets those of any new file;
//   2. each temporary is renamed over its target, in the order given. Should one
//      rename fail (the target is a folder, or a file we may not replace), the
//      targets already replaced get their old bytes back the same way, and a target
//      that did not exist before is removed again;
//   3. the folder is synced, so the new names are on the disk when this returns.
// On failure every temporary is removed and EFCreateError names the file with a
// Russian reason (FileErrorReason; "недостаточно места на диске" for a full disk).
// A folder that cannot be synced after the renames throws Exception naming the
// folder: the new files are in place then, but not known to be on the disk.
void ReplaceFiles(const std::filesystem::path& folder, std::span<const FileContent> files);

// Creates the file `name` in `folder` with the bytes (written, synced and closed,
// each step checked, then the folder synced), the permission bits of any new file.
// Never replaces a file: a name that is taken throws EFCreateError «... : файл уже
// есть»; any other failure throws EFCreateError with its reason and leaves no file.
void CreateNewFile(const std::filesystem::path& folder, const std::string& name, const std::string& bytes);
