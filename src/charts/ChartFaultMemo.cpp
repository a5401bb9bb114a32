#include "charts/ChartFaultMemo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/FileAccess.h"

namespace {
constexpr std::size_t HashedBytes = 1 << 20;
}  // namespace

// Opened as every read of the program is, so a FIFO or a device under the name is
// no file state to wait for. The hash takes the first HashedBytes only: a chart
// file's drawing lies in its first bytes, and a file of any size costs the same.
FileState CurrentFileState(const std::string& fileName) {
    FileState state;
    const OpenedFile file = OpenForReading(fileName);
    if (file.Error != 0) return state;
    struct stat status {};
    if (::fstat(file.Descriptor.Get(), &status) != 0) return state;
    state.Exists = true;
    state.Size = static_cast<std::uintmax_t>(status.st_size);
    state.ModifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    state.ModifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    // FNV-1a: a rewrite within the clock's resolution that keeps the size still changes it.
    std::uint64_t hash = 14695981039346656037ull;
    char buffer[8192];
    std::size_t left = HashedBytes;
    while (left > 0) {
        const ssize_t count = ::read(file.Descriptor.Get(), buffer, std::min(left, sizeof buffer));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        for (ssize_t i = 0; i < count; ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 1099511628211ull;
        }
        left -= static_cast<std::size_t>(count);
    }
    state.ContentHash = hash;
    return state;
}

bool ChartFaultMemo::FirstReportFor(const std::string& fileName) {
    const FileState now = CurrentFileState(fileName);
    if (reported_ && *reported_ == now) {
        return false;
    }
    reported_ = now;
    return true;
}
