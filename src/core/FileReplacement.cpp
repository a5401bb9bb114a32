#include "core/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <system_error>
#include <vector>

#include "core/Errors.h"
#include "core/FileAccess.h"

namespace {

namespace fs = std::filesystem;

// Every file is written into the folder, so a name that is missing or no folder is
// the folder's fault: the folder's words for those, the one table for the rest.
std::string ReasonText(const std::error_code& error) { return FolderErrorReason(error.value()); }

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// A name no other writer picks: random, and created exclusively besides.
class TemporaryNames {
public:
    TemporaryNames() {
        std::seed_seq seed{
            static_cast<unsigned>(Entropy()),
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        engine_.seed(seed);
    }
    std::string For(const std::string& name) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(engine_()));
        return "." + name + "." + suffix + ".tmp";
    }

private:
    static unsigned Entropy() {
        try {
            return std::random_device{}();
        } catch (...) {
            return 0;  // the clock still varies the names
        }
    }
    std::mt19937 engine_;
};

// Writes the bytes to a new file at `path` with the permission bits `mode`, syncs
// and closes it; false with `error` set when any step fails. Unbuffered, so no
// library buffer can swallow a failed write; a file that was created is removed again.
bool WriteNewFile(const fs::path& path, const std::string& bytes, mode_t mode, std::error_code& error) {
    // O_EXCL: fails when the name exists, so a file of someone else's is never written over.
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        error = LastError();
        return false;
    }
    FileDescriptor file(descriptor);
    // The umask applied at the creation; the bits of the file replaced are kept whole.
    if (::fchmod(descriptor, mode) != 0) {
        // Some file systems keep no modes (FAT); the file is still written.
    }
    int failure = 0;
    if (!WriteAll(descriptor, bytes.data(), bytes.size())) failure = errno != 0 ? errno : EIO;
    if (failure == 0) failure = SyncFile(descriptor);
    const int closeFailure = file.Close();
    if (failure == 0) failure = closeFailure;
    if (failure != 0) {
        error = std::error_code(failure, std::generic_category());
        std::error_code ignored;
        fs::remove(path, ignored);
        return false;
    }
    return true;
}

// The permission bits a replacement takes: those of the file it replaces, or those
// of a new file (the umask applies) when there is none.
mode_t ModeFor(const fs::path& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return status.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Creates a temporary beside the target with the bytes; its path, or nothing with
// `error` set. A name taken by chance is tried again with another.
std::optional<fs::path> WriteTemporary(const fs::path& folder, const std::string& name,
                                       const std::string& bytes, TemporaryNames& names,
                                       std::error_code& error) {
    const mode_t mode = ModeFor(folder / name);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path path = folder / names.For(name);
        if (WriteNewFile(path, bytes, mode, error)) return path;
        if (error != std::errc::file_exists) return std::nullopt;
    }
    return std::nullopt;
}

// What a target was before, to put back if a later rename fails: a second name for
// the very file (a hard link beside it), which costs nothing whatever its size, or,
// where the file system has no hard links, a copy of its bytes up to a size.
struct OldTarget {
    bool Existed = false;
    std::optional<fs::path> Link;
    std::optional<std::string> Bytes;  // none of both: it cannot be put back
};

constexpr std::uint64_t MostCopiedBytes = 64u << 20;

OldTarget KeepOldTarget(const fs::path& folder, const std::string& name, TemporaryNames& names) {
    const fs::path path = folder / name;
    OldTarget old;
    std::error_code error;
    old.Existed = fs::exists(fs::symlink_status(path, error));
    if (!old.Existed) return old;
    // Opened as every read of the program is: a FIFO or a device is no file to keep.
    const OpenedFile file = OpenForReading(path);
    if (file.Error != 0) return old;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path link = folder / names.For(name + ".old");
        if (::link(path.c_str(), link.c_str()) == 0) {
            old.Link = link;
            return old;
        }
        if (errno != EEXIST) break;
    }
    if (file.Size > MostCopiedBytes) return old;
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t count = ReadSome(file.Descriptor.Get(), chunk, sizeof chunk);
        if (count < 0) return old;
        if (count == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(count));
        if (bytes.size() > MostCopiedBytes) return old;
    }
    old.Bytes = std::move(bytes);
    return old;
}

void RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

// The folder's entries made durable, so the renames survive a crash. A file system
// that cannot sync a folder (EINVAL) has nothing to make durable that way.
void SyncFolder(const fs::path& folder) {
    const fs::path path = folder.empty() ? fs::path(".") : folder;
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    int failure = descriptor < 0 ? errno : 0;
    if (descriptor >= 0) {
        FileDescriptor file(descriptor);
        failure = SyncFile(descriptor);
        if (failure == 0) failure = file.Close();
    }
    if (failure != 0 && failure != EINVAL && failure != EROFS) {
        throw Exception("Не удается сохранить на диске каталог \"" + path.string() +
                        "\": " + FileErrorReason(failure));
    }
}

}  // namespace

void ReplaceFiles(const fs::path& folder, std::span<const FileContent> files) {
    TemporaryNames names;
    std::vector<fs::path> temporaries;
    const auto removeTemporaries = [&temporaries](std::size_t from) {
        for (std::size_t i = from; i < temporaries.size(); ++i) RemoveQuietly(temporaries[i]);
    };

    for (const FileContent& file : files) {
        std::error_code error;
        const std::optional<fs::path> temporary = WriteTemporary(folder, file.Name, file.Bytes, names, error);
        if (!temporary) {
            removeTemporaries(0);
            throw EFCreateError(file.Name, ReasonText(error));
        }
        temporaries.push_back(*temporary);
    }

    // Renaming a file over a folder fails on every system; better to say so now
    // than to undo the files renamed before it.
    for (const FileContent& file : files) {
        std::error_code error;
        if (fs::is_directory(folder / file.Name, error)) {
            removeTemporaries(0);
            throw EFCreateError(file.Name, ReasonText(std::make_error_code(std::errc::is_a_directory)));
        }
    }

    std::vector<OldTarget> oldTargets;
    oldTargets.reserve(files.size());
    for (const FileContent& file : files) oldTargets.push_back(KeepOldTarget(folder, file.Name, names));
    const auto removeLinks = [&oldTargets] {
        for (const OldTarget& old : oldTargets)
            if (old.Link) RemoveQuietly(*old.Link);
    };

    for (std::size_t i = 0; i < files.size(); ++i) {
        std::error_code error;
        fs::rename(temporaries[i], folder / files[i].Name, error);
        if (!error) continue;
        removeTemporaries(i);
        // Put back what was replaced, each again whole and at once.
        for (std::size_t done = 0; done < i; ++done) {
            const fs::path target = folder / files[done].Name;
            const OldTarget& old = oldTargets[done];
            if (!old.Existed) {
                RemoveQuietly(target);
                continue;
            }
            std::error_code ignored;
            if (old.Link) {
                fs::rename(*old.Link, target, ignored);
            } else if (old.Bytes) {
                if (const auto restore =
                        WriteTemporary(folder, files[done].Name, *old.Bytes, names, ignored)) {
                    fs::rename(*restore, target, ignored);
                    if (ignored) RemoveQuietly(*restore);
                }
            }
        }
        removeLinks();
        throw EFCreateError(files[i].Name, ReasonText(error));
    }
    removeLinks();
    SyncFolder(folder);
}

void CreateNewFile(const fs::path& folder, const std::string& name, const std::string& bytes) {
    std::error_code error;
    if (!WriteNewFile(folder / name, bytes, ModeFor(folder / name), error)) {
        throw EFCreateError(name, ReasonText(error));
    }
    SyncFolder(folder);
}
