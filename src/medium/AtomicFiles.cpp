#include "medium/AtomicFiles.h"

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

// The usual reasons in Russian, like every other message of the suite; the
// system's own text for anything rarer.
std::string ReasonText(const std::error_code& error) {
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return "нет доступа";
    if (error == std::errc::read_only_file_system) return "файловая система только для чтения";
    if (error == std::errc::no_space_on_device) return "нет места на диске";
    if (error == std::errc::file_too_large) return "файл слишком велик";
    if (error == std::errc::is_a_directory) return "это каталог";
    if (error == std::errc::no_such_file_or_directory) return "такого каталога нет";
    return FileErrorReason(error.value());
}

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

// Writes the bytes to a new file at `path`; false with `error` set when the file
// cannot be created or written whole. A file that was created is removed again.
bool WriteNewFile(const fs::path& path, const std::string& bytes, std::error_code& error) {
    // "x": fails when the name exists, so a file of someone else's is never written over.
    std::FILE* file = std::fopen(path.string().c_str(), "wbx");
    if (!file) {
        error = LastError();
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (!ok) error = LastError();
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = LastError();
    }
    if (!ok) {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    return ok;
}

// Creates a temporary beside the target with the bytes; its path, or nothing with
// `error` set. A name taken by chance is tried again with another.
std::optional<fs::path> WriteTemporary(const fs::path& folder, const std::string& name,
                                       const std::string& bytes, TemporaryNames& names,
                                       std::error_code& error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path path = folder / names.For(name);
        if (WriteNewFile(path, bytes, error)) return path;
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
        const ssize_t count = ::read(file.Descriptor.Get(), chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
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
}
