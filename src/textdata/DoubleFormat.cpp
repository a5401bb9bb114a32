#include "textdata/DoubleFormat.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Decimal exponents of the quick path: far wider than any value a calculator of
// the suite writes. Everything outside goes the slow, always exact way.
constexpr int QuickLowest = -60;
constexpr int QuickHighest = 60;

// 10^k as the double nearest to it (pow is within an ulp), for the shift that
// brings a value's six leading digits before the point.
class PowersOfTen {
public:
    PowersOfTen() {
        for (int k = Lowest; k <= Highest; ++k) values_[k - Lowest] = std::pow(10.0, static_cast<double>(k));
    }
    double operator[](int k) const { return values_[k - Lowest]; }

private:
    static constexpr int Lowest = 5 - QuickHighest - 1;
    static constexpr int Highest = 5 - QuickLowest + 1;
    std::array<double, Highest - Lowest + 1> values_{};
};

const PowersOfTen PowersOfTenTable;

std::size_t WriteExact(double value, char* buffer) {
    const auto result = std::to_chars(buffer, buffer + DoubleTextLimit, value, std::chars_format::general, 6);
    return static_cast<std::size_t>(result.ptr - buffer);
}

// The six digits and the decimal exponent of a positive normal value, correctly
// rounded from the value itself; false where the quick way cannot be sure (outside
// its exponents, or within a hair of a tie between two 6-digit neighbours).
bool SixDigits(double value, std::uint32_t& digits, int& exponent) {
    // value lies in [2^b, 2^(b+1)); b·lg 2, rounded down, is the decimal exponent or
    // one below it (78913/2^18 is lg 2 to 6 digits, exact enough for |b| < 1650).
    const int binary = static_cast<int>((std::bit_cast<std::uint64_t>(value) >> 52) & 0x7FF) - 1023;
    exponent = (binary * 78913) >> 18;
    if (exponent < QuickLowest || exponent > QuickHighest) return false;
    double scaled = value * PowersOfTenTable[5 - exponent];
    if (scaled >= 1000000.0) {
        ++exponent;
        scaled = value * PowersOfTenTable[5 - exponent];
    }
    // Both roundings (the power of ten, the product) leave scaled within 4e-10 of
    // the exact value·10^(5−exponent) < 1e6; a fraction that near one half could
    // round either way, so the exact conversion decides. So it does for digits
    // outside the decade the estimate found, which rounding alone cannot produce.
    const auto whole = static_cast<std::uint32_t>(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-7) return false;
    digits = whole + (fraction > 0.5 ? 1 : 0);
    if (digits < 100000 || digits > 1000000) return false;
    if (digits == 1000000) {  // 999999.7 rounds up to the next decade
        digits = 100000;
        ++exponent;
    }
    return true;
}

// "%.6g" of digits·10^(exponent − 5): fixed notation for exponents −4..5, otherwise
// d.ddddde±XX; trailing zeros of the fraction and a bare point dropped.
char* WriteGeneral(char* out, std::uint32_t digits, int exponent) {
    // Two digits at a time: the six are the bulk of the work for a table.
    static constexpr char Pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char d[6];
    std::memcpy(d, Pairs + 2 * (digits / 10000), 2);
    std::memcpy(d + 2, Pairs + 2 * (digits / 100 % 100), 2);
    std::memcpy(d + 4, Pairs + 2 * (digits % 100), 2);
    int used = 6;
    while (used > 1 && d[used - 1] == '0') --used;
    const auto copy = [&out](const char* from, int count) {
        std::memcpy(out, from, static_cast<std::size_t>(count));
        out += count;
    };
    if (exponent < -4 || exponent >= 6) {
        *out++ = d[0];
        if (used > 1) {
            *out++ = '.';
            copy(d + 1, used - 1);
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
        *out++ = static_cast<char>('0' + magnitude / 10 % 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
    } else if (exponent >= 0) {
        const int integerDigits = exponent + 1;
        copy(d, integerDigits);
        if (used > integerDigits) {
            *out++ = '.';
            copy(d + integerDigits, used - integerDigits);
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int zeros = -exponent - 1; zeros > 0; --zeros) *out++ = '0';
        copy(d, used);
    }
    return out;
}

}  // namespace

// The quick way gives the same text as std::to_chars, which rounds the exact
// binary value correctly and ignores the locale (unlike printf's "%.6g"); it exists
// because the impulse table writes 20000 numbers a run, and to_chars with a
// precision spends about 100 ns on each.
std::size_t WriteDouble(double value, char* buffer) {
    const auto literal = [buffer](const char* text) {
        const std::size_t length = std::strlen(text);
        std::memcpy(buffer, text, length);
        return length;
    };
    if (std::isnan(value)) return literal(std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value)) return literal(std::signbit(value) ? "-inf" : "inf");
    if (value == 0) return literal("0");
    std::uint32_t digits = 0;
    int exponent = 0;
    if (!std::isnormal(value) || !SixDigits(std::fabs(value), digits, exponent))
        return WriteExact(value, buffer);
    char* out = buffer;
    if (value < 0) *out++ = '-';
    return static_cast<std::size_t>(WriteGeneral(out, digits, exponent) - buffer);
}

std::string FormatDouble(double value) {
    char buffer[DoubleTextLimit];
    return std::string(buffer, WriteDouble(value, buffer));
}
