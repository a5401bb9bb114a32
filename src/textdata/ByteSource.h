#pragma once
// Where the number streams take their bytes from and put them: files, or buffers
// in memory (tests and fuzzers read and write their fixtures that way, without a
// file).

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/FileAccess.h"

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies up to `capacity` further bytes into `buffer` and returns how many were
    // copied; 0 at the end. A source that cannot deliver its bytes returns 0 and
    // says so in Failed() from then on.
    virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
    virtual bool Failed() const = 0;
    // Why it failed, in Russian; empty when it did not or cannot tell.
    virtual std::string FailureReason() const { return {}; }
};

// The bytes of a regular file, read as they are at the moment each piece is read;
// other programs may go on writing the file meanwhile. Failed from the start when
// the file cannot be opened or is no regular file (a FIFO, a device, a folder):
// opening never waits.
class FileSource : public ByteSource {
public:
    explicit FileSource(const std::filesystem::path& fileName);

    std::size_t Read(char* buffer, std::size_t capacity) override;
    bool Failed() const override { return error_ != 0; }
    std::string FailureReason() const override;

private:
    FileDescriptor file_;
    int error_ = 0;
};

// A copy of the given bytes; never fails.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(char* buffer, std::size_t capacity) override;
    bool Failed() const override { return false; }

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

// A source that failed from the start, for the reason given (a file that does not
// exist in a workspace held in memory, say).
class FailedSource : public ByteSource {
public:
    explicit FailedSource(std::string reason) : reason_(std::move(reason)) {}
    std::size_t Read(char*, std::size_t) override { return 0; }
    bool Failed() const override { return true; }
    std::string FailureReason() const override { return reason_; }

private:
    std::string reason_;
};

// A MemorySource over a copy of `bytes`, for the stream constructor.
std::unique_ptr<ByteSource> BytesSource(std::string_view bytes);

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Appends all the bytes; false when the destination refuses them, and Failed()
    // from then on.
    virtual bool Write(const char* bytes, std::size_t count) = 0;
    // Ends the writing: false when the destination refuses what was written (a full
    // disk or a network file system may say so only here), and Failed() from then
    // on. Writes after it fail.
    virtual bool Close() { return !Failed(); }
    virtual bool Failed() const = 0;
    // Why it failed, in Russian; empty when it did not or cannot tell.
    virtual std::string FailureReason() const { return {}; }
};

// A regular file, created or cut to length zero at once. Failed from the start when
// it cannot be, or when the name holds something else than a regular file, which
// is then left as it is; opening never waits.
class FileSink : public ByteSink {
public:
    explicit FileSink(const std::filesystem::path& fileName);

    bool Write(const char* bytes, std::size_t count) override;
    bool Close() override;
    bool Failed() const override { return error_ != 0; }
    std::string FailureReason() const override;

private:
    FileDescriptor file_;
    int error_ = 0;
};

// Appends to a string the caller owns, which must outlive the sink.
class MemorySink : public ByteSink {
public:
    explicit MemorySink(std::string& bytes) : bytes_(bytes) {}
    bool Write(const char* bytes, std::size_t count) override {
        bytes_.append(bytes, count);
        return true;
    }
    bool Failed() const override { return false; }

private:
    std::string& bytes_;
};
