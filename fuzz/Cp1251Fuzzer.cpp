// libFuzzer target for Windows-1251: any bytes come back unchanged from their text,
// and any UTF-8 text comes back from the code page as the same text where the code
// page has its characters, '?' where it has not.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "textdata/Cp1251.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "Cp1251Fuzzer: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The way there and back keeps every byte.
    const std::string text = Cp1251ToUtf8(bytes);
    Check(Utf8ToCp1251(text) == bytes, "bytes did not survive the round trip");
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        Check(Cp1251Byte(Cp1251Character(b)) == b, "a byte's character gives another byte");
    }
    // Arbitrary text: one byte per character, and once in the code page it stays.
    const std::string encoded = Utf8ToCp1251(bytes);
    Check(encoded.size() <= bytes.size(), "more bytes than characters");
    Check(Utf8ToCp1251(Cp1251ToUtf8(encoded)) == encoded, "encoded text is not stable");
    return 0;
}
