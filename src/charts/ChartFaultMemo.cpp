#include "charts/ChartFaultMemo.h"

#include <filesystem>
#include <fstream>

FileState CurrentFileState(const std::string& fileName) {
    namespace fs = std::filesystem;
    FileState state;
    std::error_code error;
    const fs::path path(fileName);
    if (!fs::is_regular_file(path, error)) {
        return state;
    }
    state.Size = fs::file_size(path, error);
    if (error) {
        return FileState{};
    }
    const fs::file_time_type modified = fs::last_write_time(path, error);
    if (!error) {
        state.ModifiedTicks = static_cast<std::int64_t>(modified.time_since_epoch().count());
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return FileState{};
    }
    state.Exists = true;
    // FNV-1a: a rewrite within the clock's resolution that keeps the size still changes it.
    std::uint64_t hash = 14695981039346656037ull;
    char buffer[8192];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        const std::streamsize count = in.gcount();
        for (std::streamsize i = 0; i < count; ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 1099511628211ull;
        }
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
