#pragma once
// Number input streams over fixtures held in memory, and over a file that does not
// open, without writing a file.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "textdata/ByteSource.h"
#include "textdata/NumberStream.h"

namespace testsupport {

// What a file that cannot be opened gives a stream: nothing, and a failure.
class UnreadableSource : public ByteSource {
public:
    std::size_t Read(char*, std::size_t) override { return 0; }
    bool Failed() const override { return true; }
};

// The bytes, handed out `piece` at a time (the last piece may be shorter): a file
// that arrives slowly, or a buffer whose edges fall anywhere.
class PieceSource : public ByteSource {
public:
    PieceSource(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
    std::size_t Read(char* buffer, std::size_t capacity) override {
        const std::size_t count = std::min({capacity, piece_, bytes_.size() - position_});
        bytes_.copy(buffer, count, position_);
        position_ += count;
        return count;
    }
    bool Failed() const override { return false; }

private:
    std::string bytes_;
    std::size_t piece_;
    std::size_t position_ = 0;
};

// A stream over the bytes, or, for nullopt, over a file that does not open.
inline std::unique_ptr<NumberInputStream> StreamOf(const std::optional<std::string>& bytes) {
    if (!bytes) return std::make_unique<NumberInputStream>(std::make_unique<UnreadableSource>());
    return std::make_unique<NumberInputStream>(BytesSource(*bytes));
}

}  // namespace testsupport
