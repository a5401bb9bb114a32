#include "textdata/Numeric.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "core/Errors.h"
#include "core/Reporter.h"

// Every expression is evaluated in the x87 double-extended format; the helpers
// below and the overflow thresholds rely on its 64-bit significand.
static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit double-extended format");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

namespace {

// The smallest magnitudes that round to infinity when narrowed: the largest finite
// value plus half a unit in its last place (the tie rounds to the even neighbour,
// which is the infinity). Both are exact in long double.
constexpr Extended FloatOverflowThreshold = 0x1p128L - 0x1p103L;
constexpr Extended DoubleOverflowThreshold = 0x1p1024L - 0x1p970L;

bool OppositeInfinities(Extended a, Extended b) {
    return std::isinf(a) && std::isinf(b) && std::signbit(a) != std::signbit(b);
}

// An infinite result from finite operands overflowed the double-extended range;
// the x87 traps on that like on any other overflow.
Extended CheckOverflow(Extended result, Extended a, Extended b) {
    if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) throw EOverflow();
    return result;
}

void CheckComparable(Extended a, Extended b) {
    if (std::isnan(a) || std::isnan(b)) throw EInvalidOp();
}

// Rounds a math function's argument to double. Conversion out of the target's
// range is undefined in C++, so values that round to an infinity are caught first.
double ToDoubleArgument(Extended x) {
    if (std::isfinite(x) && std::fabs(x) > DBL_MAX) {
        if (std::fabs(x) >= DoubleOverflowThreshold) throw EOverflow();
        return std::signbit(x) ? -DBL_MAX : DBL_MAX;
    }
    return static_cast<double>(x);
}

}  // namespace

float StoreSingle(Extended value) {
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
        if (std::fabs(value) >= FloatOverflowThreshold) throw EOverflow();
        return std::signbit(value) ? -FLT_MAX : FLT_MAX;
    }
    return static_cast<float>(value);
}

Extended Add(Extended a, Extended b) {
    if (OppositeInfinities(a, b)) throw EInvalidOp();
    return CheckOverflow(a + b, a, b);
}

Extended Sub(Extended a, Extended b) {
    if (std::isinf(a) && std::isinf(b) && std::signbit(a) == std::signbit(b)) throw EInvalidOp();
    return CheckOverflow(a - b, a, b);
}

Extended Mul(Extended a, Extended b) {
    if ((a == 0 && std::isinf(b)) || (std::isinf(a) && b == 0)) throw EInvalidOp();
    return CheckOverflow(a * b, a, b);
}

Extended Div(Extended a, Extended b) {
    if (b == 0 && !std::isnan(a)) {
        if (a == 0) throw EInvalidOp();
        if (std::isfinite(a)) throw EZeroDivide();
        // An infinity over zero is an exact infinity; the hardware raises nothing.
    }
    if (std::isinf(a) && std::isinf(b)) throw EInvalidOp();
    return CheckOverflow(a / b, a, b);
}

bool Less(Extended a, Extended b) {
    CheckComparable(a, b);
    return a < b;
}

bool LessEq(Extended a, Extended b) {
    CheckComparable(a, b);
    return a <= b;
}

bool Greater(Extended a, Extended b) {
    CheckComparable(a, b);
    return a > b;
}

bool GreaterEq(Extended a, Extended b) {
    CheckComparable(a, b);
    return a >= b;
}

std::int32_t IntDiv(std::int32_t a, std::int32_t b) {
    if (b == 0) throw EDivByZero();
    if (a == std::numeric_limits<std::int32_t>::min() && b == -1) return a;
    return a / b;
}

Extended Sqrt(Extended x) {
    const double argument = ToDoubleArgument(x);
    if (std::isnan(argument)) return x;
    if (argument == 0) return argument;
    if (argument < 0) {
        ReportMathError("sqrt", "DOMAIN");
        return std::numeric_limits<Extended>::quiet_NaN();
    }
    return std::sqrt(argument);
}

Extended Pow(Extended base, Extended exponent) {
    const double x = ToDoubleArgument(base);
    const double y = ToDoubleArgument(exponent);
    if (std::isfinite(x) && std::isfinite(y) && x < 0 && std::trunc(y) != y) {
        ReportMathError("pow", "DOMAIN");
        return std::numeric_limits<Extended>::quiet_NaN();
    }
    const double result = std::pow(x, y);
    if (std::isinf(result) && std::isfinite(x) && std::isfinite(y)) {
        ReportMathError("pow", "OVERFLOW");
        return std::numeric_limits<Extended>::infinity();
    }
    if (result != 0 && std::fabs(result) < DBL_MIN) return 0.0L;
    return result;
}

Extended Sin(Extended x) { return std::sin(ToDoubleArgument(x)); }

void ReportMathError(const char* function, const char* kind) {
    Reporter().ShowMathError(std::string(function) + ": " + kind + " error");
}
