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

#include <cstdint>

using Extended = long double;

// Rounds to single precision (to nearest, ties to even). Throws EOverflow when a
// finite value rounds beyond the single range; NaN and infinities pass silently.
float StoreSingle(Extended value);

Extended Add(Extended a, Extended b);  // EInvalidOp on inf + -inf
Extended Sub(Extended a, Extended b);  // EInvalidOp on inf - inf
Extended Mul(Extended a, Extended b);  // EInvalidOp on 0 * inf
Extended Div(Extended a, Extended b);  // EZeroDivide, EInvalidOp as above

// Comparisons that raise EInvalidOp when either operand is not a number.
bool Less(Extended a, Extended b);
bool LessEq(Extended a, Extended b);
bool Greater(Extended a, Extended b);
bool GreaterEq(Extended a, Extended b);

// 32-bit integer arithmetic as the machine does it: products wrap modulo 2^32.
std::int32_t IntMul(std::int32_t a, std::int32_t b);
// Truncating division; throws EDivByZero for b = 0 (INT32_MIN / -1 gives INT32_MIN).
std::int32_t IntDiv(std::int32_t a, std::int32_t b);

// Truncation toward zero to 64 bits, then the low 32 bits as a signed value.
// NaN, infinities and magnitudes of 2^63 or more give 0. Never raises.
// 3e9 -> -1294967296, -3e9 -> 1294967296, 1e19 -> 0.
std::int32_t TruncateToInt(Extended value);

// The math functions, arguments rounded to double (EOverflow when a finite
// argument is beyond the double range), results widened back to long double.
// Sqrt of a negative number shows "sqrt: DOMAIN error" through the reporter and
// returns a positive quiet NaN; Sqrt(+-0) returns its argument.
Extended Sqrt(Extended x);
// A result beyond the double range shows "pow: OVERFLOW error" and returns +inf;
// a result below the double range returns 0. A negative base with a non-whole
// exponent shows "pow: DOMAIN error" and returns a positive quiet NaN.
Extended Pow(Extended base, Extended exponent);
Extended Sin(Extended x);
Extended Fmod(Extended x, Extended y);

// "<function>: <kind> error" through the reporter's math error box.
void ReportMathError(const char* function, const char* kind);
