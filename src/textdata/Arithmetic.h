#pragma once
// The two arithmetics a computation of the suite is written once against, as a
// template parameter A: every operation of the computation is A::Add, A::Mul,
// A::StoreSingle, A::Less, ..., and every condition under which it could not vouch
// for a result made without checks is A::Vouches(condition).
//
//   CheckedArithmetic  the helpers of Numeric.h: each operation raises its fault or
//                      makes its math error report where it arises. Vouches is
//                      always true: the checked run ends in the fault itself.
//   PlainArithmetic    the bare operations of the machine on the same types, no
//                      check at all. Vouches(condition) is the condition: a
//                      computation returns "cannot vouch" where it is false.
//
// For operands that make no checked operation fault or report, the two give the
// same bits, operation for operation, provided also that: a value stored is within
// ±FLT_MAX (StoreSingle) and the arguments of Pow, Sin and Sqrt within ±DBL_MAX;
// a Pow result is not below the normal double range (the checked Pow flushes it to
// 0); Sqrt is given a number (the checked one keeps a long double NaN as it is).
// A computation written against A rules out the rest by its Vouches conditions,
// or by what it knows of its operands, so its plain run is its checked run.

#include <cmath>

#include "textdata/Numeric.h"

struct CheckedArithmetic {
    static Extended Add(Extended a, Extended b) { return ::Add(a, b); }
    static Extended Sub(Extended a, Extended b) { return ::Sub(a, b); }
    static Extended Mul(Extended a, Extended b) { return ::Mul(a, b); }
    static Extended Div(Extended a, Extended b) { return ::Div(a, b); }
    static Extended Pow(Extended base, Extended exponent) { return ::Pow(base, exponent); }
    static Extended Sin(Extended x) { return ::Sin(x); }
    static Extended Sqrt(Extended x) { return ::Sqrt(x); }
    static float StoreSingle(Extended value) { return ::StoreSingle(value); }
    static bool Less(Extended a, Extended b) { return ::Less(a, b); }
    static bool LessEq(Extended a, Extended b) { return ::LessEq(a, b); }
    static bool Greater(Extended a, Extended b) { return ::Greater(a, b); }
    static bool GreaterEq(Extended a, Extended b) { return ::GreaterEq(a, b); }
    static constexpr bool Vouches(bool) { return true; }
};

struct PlainArithmetic {
    static Extended Add(Extended a, Extended b) { return a + b; }
    static Extended Sub(Extended a, Extended b) { return a - b; }
    static Extended Mul(Extended a, Extended b) { return a * b; }
    static Extended Div(Extended a, Extended b) { return a / b; }
    // The compiler turns pow(x, 2.0) into x * x, which rounds differently for about
    // 0.1 % of doubles, and the checked Pow always calls pow: the exponent goes
    // through a register the compiler cannot see into, at no cost.
    static Extended Pow(Extended base, Extended exponent) {
        double y = static_cast<double>(exponent);
        asm("" : "+x"(y));
        return std::pow(static_cast<double>(base), y);
    }
    static Extended Sin(Extended x) { return std::sin(static_cast<double>(x)); }
    static Extended Sqrt(Extended x) { return std::sqrt(static_cast<double>(x)); }
    static float StoreSingle(Extended value) { return static_cast<float>(value); }
    static bool Less(Extended a, Extended b) { return a < b; }
    static bool LessEq(Extended a, Extended b) { return a <= b; }
    static bool Greater(Extended a, Extended b) { return a > b; }
    static bool GreaterEq(Extended a, Extended b) { return a >= b; }
    static constexpr bool Vouches(bool condition) { return condition; }
};
