#include "textdata/ByteSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

FileSource::FileSource(const std::filesystem::path& fileName) {
    do {
        descriptor_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor_ < 0 && errno == EINTR);
    if (descriptor_ < 0) error_ = errno != 0 ? errno : EIO;
}

FileSource::~FileSource() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::size_t FileSource::Read(char* buffer, std::size_t capacity) {
    if (error_ != 0 || capacity == 0) return 0;
    for (;;) {
        const ssize_t count = ::read(descriptor_, buffer, capacity);
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno == EINTR) continue;
        // A directory opens on POSIX systems but fails on the first read.
        error_ = errno != 0 ? errno : EIO;
        return 0;
    }
}

std::size_t MemorySource::Read(char* buffer, std::size_t capacity) {
    const std::size_t count = std::min(capacity, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

std::unique_ptr<ByteSource> BytesSource(std::string_view bytes) {
    return std::make_unique<MemorySource>(std::string(bytes));
}
