#pragma once
// The numeric conventions of every computation: quantities are stored in single
// precision, expressions are evaluated in long double (the 80-bit x87 format),
// arguments of the math functions are rounded to double.
//
// Floating-point faults are explicit checks: each helper raises the fault at the
// operation that faults, so the command ends there and every stream it opened is
// closed by its destructor with what was written before.
//   EZeroDivide  finite non-zero / 0
//   EInvalidOp   0/0, inf/inf, inf-inf, 0*inf, any comparison with a NaN
//   EOverflow    a finite value stored into single precision, or passed as a
//                double argument, beyond that format's range; also finite
//                operands whose long double result is an infinity
//   EDivByZero   integer division by zero
// Arithmetic on a NaN without a comparison passes silently and gives a NaN.

#include <cmath>
#include <cstdint>

using Extended = long double;

// Rounds to single precision, to nearest with ties to even. A finite value whose
// rounding is an infinity throws EOverflow; one just above FLT_MAX that rounds down
// gives FLT_MAX. NaN and infinities are stored silently; tiny values become
// subnormals or zero.
float StoreSingle(Extended value);

// The long double result of the operation. The invalid cases (inf + -inf,
// inf - inf, 0 * inf, 0 / 0, inf / inf) throw EInvalidOp, a finite non-zero
// dividend over zero throws EZeroDivide (an infinity over zero is an exact
// infinity), a finite pair with an infinite result throws EOverflow. A NaN operand
// gives a NaN without a fault.
Extended Add(Extended a, Extended b);
Extended Sub(Extended a, Extended b);
Extended Mul(Extended a, Extended b);
Extended Div(Extended a, Extended b);

// The ordinary result; EInvalidOp when either operand is not a number (the ordered
// comparisons of the x87).
bool Less(Extended a, Extended b);
bool LessEq(Extended a, Extended b);
bool Greater(Extended a, Extended b);
bool GreaterEq(Extended a, Extended b);

// The low 32 bits of the exact product, as a signed value: 32-bit machine
// arithmetic. Never throws. (Inline, like TruncateToInt: a chart calls both for
// every sample.)
inline std::int32_t IntMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// The quotient truncated toward zero; EDivByZero for b = 0; the one quotient beyond
// the range, INT32_MIN / -1, wraps to INT32_MIN.
std::int32_t IntDiv(std::int32_t a, std::int32_t b);

// Truncation toward zero to 64 bits, then the low 32 bits as a signed value, as the
// x87 conversion to a 64-bit integer followed by keeping the low half. NaN,
// infinities and magnitudes of 2^63 or more give 0. Never raises.
// 3e9 -> -1294967296, -3e9 -> 1294967296, 1e19 -> 0.
// The range test comes first because converting an out-of-range value is
// undefined in C++; the wrap goes through unsigned types for the same reason.
inline std::int32_t TruncateToInt(Extended value) {
    if (std::isnan(value) || std::fabs(value) >= 0x1p63L) return 0;
    const auto wide = static_cast<std::int64_t>(value);  // truncates toward zero
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

// The math functions: arguments rounded to double (EOverflow when a finite argument
// is beyond the double range), results widened back to long double.
//
// Sqrt: a negative argument (including -inf) shows "sqrt: DOMAIN error" through the
// reporter and gives a positive quiet NaN, so it is written "nan"; +-0 gives the
// argument itself (after the rounding to double, so a long double too small for
// double gives +-0); a NaN gives a NaN silently; +inf gives +inf.
Extended Sqrt(Extended x);
// The C library's pow in double, widened. An infinite result from finite arguments
// (overflow, or a zero base with a negative exponent) shows "pow: OVERFLOW error"
// and gives +inf. A result below the normal double range gives +0 without a report.
// A negative finite base with a finite non-whole exponent shows "pow: DOMAIN error"
// and gives a positive quiet NaN. Other cases (NaN or infinite arguments) are the C
// library's result, silently.
Extended Pow(Extended base, Extended exponent);
// The C library's sin in double, widened. An infinite argument gives a NaN without
// a fault or report.
Extended Sin(Extended x);

// Shows "<function>: <kind> error" through the reporter's math error box and
// returns when the report is closed.
void ReportMathError(const char* function, const char* kind);
