#pragma once
// Number input streams over fixtures held in memory, and over a file that does not
// open, without writing a file.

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

// A stream over the bytes, or, for nullopt, over a file that does not open.
inline std::unique_ptr<NumberInputStream> StreamOf(const std::optional<std::string>& bytes) {
    if (!bytes) return std::make_unique<NumberInputStream>(std::make_unique<UnreadableSource>());
    return std::make_unique<NumberInputStream>(BytesSource(*bytes));
}

}  // namespace testsupport
