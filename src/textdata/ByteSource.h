#pragma once
// Where a number input stream takes its bytes from: a file, or a buffer in memory
// (tests and fuzzers read their fixtures that way, without writing a file).

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies up to `capacity` further bytes into `buffer` and returns how many were
    // copied; 0 at the end. A source that cannot deliver its bytes returns 0 and
    // says so in Failed() from then on.
    virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
    virtual bool Failed() const = 0;
};

// The bytes of a file, read as they are at the moment each piece is read; other
// programs may go on writing the file meanwhile. Failed from the start when the file
// cannot be opened; ErrorNumber() then tells why (an errno value, 0 if none).
class FileSource : public ByteSource {
public:
    explicit FileSource(const std::filesystem::path& fileName);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t Read(char* buffer, std::size_t capacity) override;
    bool Failed() const override { return error_ != 0; }
    int ErrorNumber() const { return error_; }

private:
    int descriptor_ = -1;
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

// A MemorySource over a copy of `bytes`, for the stream constructor.
std::unique_ptr<ByteSource> BytesSource(std::string_view bytes);
