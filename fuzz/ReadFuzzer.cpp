// libFuzzer target for the number input stream: arbitrary file contents read
// with a mix of integer and floating-point reads until the stream fails.
// Besides memory errors and undefined behaviour it checks the stream's promises:
// a read that stores nothing leaves its target alone, a stored integer out of range
// is one of the two limits, a read on an at-end stream fails, and every read that
// succeeds consumes input, so the loop ends.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "core/Errors.h"
#include "textdata/NumberStream.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "ReadFuzzer: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the kinds of the reads (bit set: integer), the rest is the file.
    const std::uint8_t pattern = data[0];
    NumberInputStream stream(
        BytesSource(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)));
    Check(stream.State() == StreamState::Good, "a source in memory did not open");
    constexpr std::int32_t IntSentinel = 0x5A5A5A5A;
    constexpr float FloatSentinel = -1234.5f;
    for (std::size_t reads = 0; stream.State() != StreamState::Failed; ++reads) {
        Check(reads <= size + 1, "reads that consume nothing");
        const StreamState before = stream.State();
        if ((pattern >> (reads % 8)) & 1) {
            std::int32_t target = IntSentinel;
            const bool stored = stream.ReadInt(target);
            if (!stored)
                Check(target == IntSentinel, "an integer read that stored nothing changed its target");
            if (stored && stream.State() == StreamState::Failed) {
                Check(target == std::numeric_limits<std::int32_t>::max() ||
                          target == std::numeric_limits<std::int32_t>::min(),
                      "an integer out of range stored something else than a limit");
            }
        } else {
            float target = FloatSentinel;
            bool stored = false;
            try {
                stored = stream.ReadFloat(target);
            } catch (const EOverflow&) {
                Check(target == FloatSentinel, "overflowing read changed its target");
                continue;
            }
            if (!stored) {
                Check(target == FloatSentinel, "a float read that stored nothing changed its target");
                Check(stream.State() == StreamState::Failed,
                      "a float read stored nothing on a usable stream");
            } else {
                Check(!std::isnan(target), "a read produced a NaN");
                Check(FormatFloat(target).size() <= 13, "formatted float too long");
            }
        }
        if (before == StreamState::AtEnd) Check(stream.State() == StreamState::Failed, "read after end");
        Check(stream.LastToken().size() <= NumberInputStream::LastTokenLimit, "a quoted token too long");
    }
    stream.CloseStream();
    return 0;
}
