#pragma once
// The suite's number notation for a double.

#include <cstddef>
#include <string>

// General notation with 6 significant digits, "%.6g" of the value itself, with the
// full stop as the point whatever the locale; "0" for either zero, "nan"/"inf" with
// "-" by the sign bit, exactly as FormatFloat writes a float.
//
// Not FormatFloat(static_cast<float>(value)): that would round twice, first to 24
// bits and then to 6 digits, and the second rounding can go the other way (the
// double nearest 0.3000005 reads "0.3" through a float, "0.300001" here), and a
// value beyond the single range would come out as "inf" or 0. The suite's readers
// take this text to the float nearest to the 6-digit value, as they do any number.
std::string FormatDouble(double value);

// The same text written to `buffer`, which holds at least DoubleTextLimit bytes;
// returns its length. For tables, where a string per number would cost more than
// the number.
inline constexpr std::size_t DoubleTextLimit = 32;
std::size_t WriteDouble(double value, char* buffer);
