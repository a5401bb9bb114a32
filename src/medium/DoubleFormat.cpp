#include "medium/DoubleFormat.h"

#include <charconv>
#include <cmath>

// std::to_chars rounds the exact binary value correctly and ignores the locale,
// which printf's "%.6g" does not.
std::string FormatDouble(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return std::signbit(value) ? "-inf" : "inf";
    if (value == 0) return "0";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}
