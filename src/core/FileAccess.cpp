/*
 * Opens files so that no open can wait on a FIFO or device, keeps only regular files, and owns
 * each descriptor through FileDescriptor, which closes it once. Every open, read, write and sync
 * loop retries after EINTR. Writes, syncs and closes go through the filecalls table, so replacing
 * that table changes them all; opens, reads and fstat call the system directly. Failures come back
 * as errno values or NotRegularFileError, and FileErrorReason and FolderErrorReason turn them into
 * Russian text.
 */
#include "core/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace filecalls {

namespace {
// Set to the system calls during static initialisation, before any call can read it.
Calls current = System();
}  // namespace

const Calls& Current() { return current; }
Calls System() { return Calls{&::write, &::fsync, &::close}; }
// Returns the table that was in force, so a caller can put it back later with Replace(previous).
Calls Replace(const Calls& calls) {
    const Calls previous = current;
    current = calls;
    return previous;
}

}  // namespace filecalls

FileDescriptor::~FileDescriptor() { Close(); }

// The self-check matters: without it, Close would drop the descriptor and Release would then
// return -1, leaving the object empty.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        Close();
        descriptor_ = other.Release();
    }
    return *this;
}

// No retry after EINTR: on Linux the descriptor is gone whatever close returns,
// and a second close could hit a descriptor opened meanwhile elsewhere.
int FileDescriptor::Close() noexcept {
    // Released before close is called, so the object is empty whatever happens, and a second Close
    // returns 0.
    const int descriptor = Release();
    if (descriptor < 0) return 0;
    if (filecalls::Current().Close(descriptor) == 0 || errno == EINTR) return 0;
    // A failure that left errno at 0 is reported as EIO, so it never reads as success.
    return errno != 0 ? errno : EIO;
}

int FileDescriptor::Release() noexcept {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

namespace {

int OpenRetrying(const std::filesystem::path& fileName, int flags) {
    int descriptor = -1;
    do {
        // The mode 0666 matters only with O_CREAT, and the umask still applies to it.
        descriptor = ::open(fileName.c_str(), flags, 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// O_NONBLOCK keeps the open of a FIFO from waiting for its other end; once the file
// is known to be a regular one it would mean nothing, and it goes.
OpenedFile Checked(int descriptor) {
    OpenedFile file;
    if (descriptor < 0) {
        file.Error = errno != 0 ? errno : EIO;
        return file;
    }
    // From here the descriptor is owned by file, so every early return below closes it.
    file.Descriptor = FileDescriptor(descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        file.Error = errno != 0 ? errno : EIO;
    } else if (S_ISDIR(status.st_mode)) {
        file.Error = EISDIR;
    } else if (!S_ISREG(status.st_mode)) {
        file.Error = NotRegularFileError;
    }
    if (file.Error != 0) {
        // Assigning an empty FileDescriptor closes the refused descriptor.
        file.Descriptor = FileDescriptor();
        return file;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    // If F_GETFL fails, the flag stays set and the file is still returned.
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    // The size as fstat saw it at the open; later growth is not reflected.
    file.Size = static_cast<std::uint64_t>(status.st_size);
    return file;
}

}  // namespace

OpenedFile OpenForReading(const std::filesystem::path& fileName) {
    return Checked(OpenRetrying(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

OpenedFile OpenForWriting(const std::filesystem::path& fileName) {
    // O_TRUNC cuts regular files only, so nothing else is changed before it is refused.
    OpenedFile file =
        Checked(OpenRetrying(fileName, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    // A FIFO nobody reads refuses a writer that will not wait.
    if (file.Error == ENXIO) file.Error = NotRegularFileError;
    return file;
}

bool WriteAll(int descriptor, const char* bytes, std::size_t count) {
    while (count > 0) {
        // For example, 10 bytes written 4 then 6 take two passes, with bytes and count moved on by
        // 4 after the first.
        const ssize_t written = filecalls::Current().Write(descriptor, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

ssize_t ReadSome(int descriptor, char* buffer, std::size_t capacity) {
    for (;;) {
        // Called directly, not through filecalls, so tests cannot make a read fail this way.
        const ssize_t count = ::read(descriptor, buffer, capacity);
        if (count >= 0 || errno != EINTR) return count;
    }
}

int SyncFile(int descriptor) {
    for (;;) {
        // Retries only after EINTR; any other failure returns its errno, or EIO if errno is 0.
        if (filecalls::Current().Sync(descriptor) == 0) return 0;
        if (errno != EINTR) return errno != 0 ? errno : EIO;
    }
}

std::string FileErrorReason(int error) {
    switch (error) {
        case NotRegularFileError:
        case ENXIO:
        case ENODEV:
            // ENXIO and ENODEV are what opening a FIFO with no peer or a missing device gives, so
            // they share this text with NotRegularFileError.
            return "не является обычным файлом";
        case ENOENT:
            return "файл не найден";
        case EACCES:
        case EPERM:
            return "нет доступа";
        case EISDIR:
            return "это каталог";
        case ENOTDIR:
            return "в пути к файлу стоит файл, а не каталог";
        case ELOOP:
            return "слишком много символических ссылок";
        case ENAMETOOLONG:
            return "слишком длинное имя";
        case ENOSPC:
            return "недостаточно места на диске";
        case EDQUOT:
            return "исчерпана дисковая квота";
        case EROFS:
            return "файловая система только для чтения";
        case EFBIG:
            return "файл слишком велик";
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        case ENOMEM:
            return "недостаточно памяти";
        case ETXTBSY:
            return "файл занят";
        case EIO:
            return "ошибка ввода-вывода";
        case EEXIST:
            return "файл уже есть";
        case EBUSY:
            return "файл занят другой программой";
        case EXDEV:
            return "файлы на разных файловых системах";
        default:
            // A code without its own text, such as 999, gives "системная ошибка 999".
            return "системная ошибка " + std::to_string(error);
    }
}

// stat follows symbolic links; X_OK on a directory tests search permission, which paths through it
// need.
int FolderError(const std::filesystem::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return errno != 0 ? errno : EIO;
    if (!S_ISDIR(status.st_mode)) return ENOTDIR;
    if (::access(folder.c_str(), X_OK) != 0) return errno != 0 ? errno : EACCES;
    return 0;
}

std::string FolderErrorReason(int error) {
    switch (error) {
        // Only these two codes get folder wording; every other code uses the file table.
        case ENOENT:
            return "такого каталога нет";
        case ENOTDIR:
            return "это не каталог";
        default:
            return FileErrorReason(error);
    }
}
