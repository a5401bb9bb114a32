#pragma once
// Opening the files the program reads and writes. Whatever lies under a fixed name
// (a FIFO, a device, a socket, a folder), opening never blocks, and only a regular
// file is used; anything else fails with a reason a user can read.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

// An open file descriptor, closed when the object goes. A reader may let it go so;
// a writer closes it with Close and looks at the result, since a network file
// system or a full disk reports a failed write-back only there.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return descriptor_; }
    bool IsOpen() const { return descriptor_ >= 0; }
    int Release() noexcept;
    // Closes the descriptor (once: it is released whatever close says) and returns 0,
    // or the errno value close failed with. 0 when nothing is open.
    int Close() noexcept;

private:
    int descriptor_ = -1;
};

// The error of an open that found something other than a regular file; the other
// errors are errno values.
inline constexpr int NotRegularFileError = -1;

struct OpenedFile {
    FileDescriptor Descriptor;
    int Error = 0;           // 0 when open, else an errno value or NotRegularFileError
    std::uint64_t Size = 0;  // at the opening
};

// Opens an existing regular file for reading, shared with other programs. A FIFO,
// a device, a socket or a folder is refused without ever waiting for a writer.
OpenedFile OpenForReading(const std::filesystem::path& fileName);

// Opens a regular file for writing, created if need be and cut to length zero at
// once. Anything that is not a regular file is refused and left as it is, again
// without waiting for a reader.
OpenedFile OpenForWriting(const std::filesystem::path& fileName);

// Writes all the bytes, going on after interruptions and partial writes; false
// with errno set when the system refuses.
bool WriteAll(int descriptor, const char* bytes, std::size_t count);

// One read(2) that goes on after interruptions: the count read (0 at the end), or
// −1 with errno set. Every read loop of the program goes through it.
ssize_t ReadSome(int descriptor, char* buffer, std::size_t capacity);

// Makes what was written to the descriptor durable (fsync): 0, or the errno value.
int SyncFile(int descriptor);

// The one table of reasons for an errno value or NotRegularFileError, in Russian,
// for every message of the program about a file: "файл не найден", "нет доступа",
// "не является обычным файлом", "недостаточно места на диске", ...; a code without a
// text of its own is named by its number.
std::string FileErrorReason(int error);

// Whether a command can work in the folder by its paths, as changing into it would
// tell, without changing into it: 0, or an errno value (ENOENT, ENOTDIR, EACCES).
int FolderError(const std::filesystem::path& folder);

// The reason for a folder's error, in Russian: "такого каталога нет", "это не
// каталог", "нет доступа", or as FileErrorReason.
std::string FolderErrorReason(int error);

// The system calls through which every file is written, synced and closed. Tests
// replace them to make a write, a sync or a close fail as a full disk or a network
// file system makes it fail; nothing else changes them.
namespace filecalls {
struct Calls {
    ssize_t (*Write)(int, const void*, std::size_t);
    int (*Sync)(int);
    int (*Close)(int);
};
// The calls in force, and the system's own.
const Calls& Current();
Calls System();
// Puts `calls` in force and returns the calls that were.
Calls Replace(const Calls& calls);
}  // namespace filecalls
