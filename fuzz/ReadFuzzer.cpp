// libFuzzer target for the number input stream: arbitrary file contents read
// with a mix of integer and floating-point reads until the stream fails.
// Besides memory errors and undefined behaviour it checks the stream's promises:
// a failed read leaves its target alone (except the clamped integer limits), a
// read on an at-end stream fails, and every read that succeeds consumes input,
// so the loop ends.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/Errors.h"
#include "textdata/NumberStream.h"

namespace {

const std::string& ScratchFile() {
    static const std::string path = [] {
        std::string name = (std::filesystem::temp_directory_path() /
                            ("quellin-read-fuzz-" + std::to_string(::getpid()) + ".txt"))
                               .string();
        static std::string forRemoval;
        forRemoval = name;
        std::atexit([] { std::remove(forRemoval.c_str()); });
        return name;
    }();
    return path;
}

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
    {
        std::FILE* file = std::fopen(ScratchFile().c_str(), "wb");
        if (!file) return 0;
        std::fwrite(data + 1, 1, size - 1, file);
        std::fclose(file);
    }

    NumberInputStream stream(ScratchFile());
    Check(stream.State() == StreamState::Good, "an existing file did not open");
    constexpr std::int32_t intSentinel = 0x5A5A5A5A;
    constexpr float floatSentinel = -1234.5f;
    for (std::size_t reads = 0; stream.State() != StreamState::Failed; ++reads) {
        Check(reads <= size + 1, "reads that consume nothing");
        const StreamState before = stream.State();
        if ((pattern >> (reads % 8)) & 1) {
            std::int32_t target = intSentinel;
            stream.ReadInt(target);
            if (stream.State() == StreamState::Failed) {
                Check(target == intSentinel || target == std::numeric_limits<std::int32_t>::max() ||
                          target == std::numeric_limits<std::int32_t>::min(),
                      "failed integer read changed its target");
            }
        } else {
            float target = floatSentinel;
            try {
                stream.ReadFloat(target);
            } catch (const EOverflow&) {
                Check(target == floatSentinel, "overflowing read changed its target");
                continue;
            }
            if (stream.State() == StreamState::Failed) {
                Check(target == floatSentinel, "failed float read changed its target");
            } else {
                Check(!std::isnan(target), "a read produced a NaN");
                Check(FormatFloat(target).size() <= 13, "formatted float too long");
            }
        }
        if (before == StreamState::AtEnd) Check(stream.State() == StreamState::Failed, "read after end");
    }
    stream.CloseStream();
    return 0;
}
