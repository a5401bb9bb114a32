/*
 * Implements the file and memory sources and the file sink over the descriptor helpers. Each file
 * class keeps one error code, set by the opening or by the first failing call; once it is
 * non-zero, Read returns 0, Write returns false and FailureReason turns the code into text.
 */
#include "textdata/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

FileSource::FileSource(const std::filesystem::path& fileName) {
    OpenedFile opened = OpenForReading(fileName);
    file_ = std::move(opened.Descriptor);
    error_ = opened.Error;
}

std::size_t FileSource::Read(char* buffer, std::size_t capacity) {
    if (error_ != 0 || capacity == 0) return 0;
    const ssize_t count = ReadSome(file_.Get(), buffer, capacity);
    if (count >= 0) return static_cast<std::size_t>(count);
    // A failed read may leave errno at 0; EIO is put in its place so error_ still becomes non-zero
    // and Failed() stays true.
    error_ = errno != 0 ? errno : EIO;
    return 0;
}

std::string FileSource::FailureReason() const {
    return error_ != 0 ? FileErrorReason(error_) : std::string();
}

std::size_t MemorySource::Read(char* buffer, std::size_t capacity) {
    // position_ never passes the size, so the subtraction cannot wrap; at the end count is 0 and
    // nothing is copied.
    const std::size_t count = std::min(capacity, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

std::unique_ptr<ByteSource> BytesSource(std::string_view bytes) {
    return std::make_unique<MemorySource>(std::string(bytes));
}

FileSink::FileSink(const std::filesystem::path& fileName) {
    OpenedFile opened = OpenForWriting(fileName);
    file_ = std::move(opened.Descriptor);
    error_ = opened.Error;
}

bool FileSink::Write(const char* bytes, std::size_t count) {
    if (error_ != 0) return false;
    if (!file_.IsOpen()) {
        error_ = EBADF;
        return false;
    }
    if (WriteAll(file_.Get(), bytes, count)) return true;
    error_ = errno != 0 ? errno : EIO;
    return false;
}

bool FileSink::Close() {
    const int failure = file_.Close();
    // An earlier write error is kept over the close result; the close failure is recorded only
    // when nothing failed before.
    if (error_ == 0) error_ = failure;
    return error_ == 0;
}

std::string FileSink::FailureReason() const { return error_ != 0 ? FileErrorReason(error_) : std::string(); }
