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

// Delivers `head` once, then `pattern` over and over, at most `piece` bytes a read,
// and counts what it gave (also into `tally` when given, which outlives a source a
// stream has closed): a file as large as one likes, which a reader must never take
// whole.
class EndlessSource : public ByteSource {
public:
    EndlessSource(std::string head, std::string pattern, std::size_t piece, std::size_t* tally = nullptr)
        : head_(std::move(head)), pattern_(std::move(pattern)), piece_(piece), tally_(tally) {}
    std::size_t Read(char* buffer, std::size_t capacity) override {
        const std::size_t count = std::min(capacity, piece_);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = delivered_ + i;
            buffer[i] = at < head_.size() ? head_[at] : pattern_[(at - head_.size()) % pattern_.size()];
        }
        delivered_ += count;
        if (tally_) *tally_ += count;
        return count;
    }
    bool Failed() const override { return false; }
    std::size_t Delivered() const { return delivered_; }

private:
    std::string head_;
    std::string pattern_;
    std::size_t piece_;
    std::size_t* tally_;
    std::size_t delivered_ = 0;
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
    if (!bytes) return std::make_unique<NumberInputStream>(std::make_unique<FailedSource>("файл не найден"));
    return std::make_unique<NumberInputStream>(BytesSource(*bytes));
}

}  // namespace testsupport
