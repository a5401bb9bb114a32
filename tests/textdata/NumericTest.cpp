/*
 * Tests the extended-precision arithmetic layer. It checks that Extended is the x87 80-bit format,
 * that TruncateToInt keeps the low 32 bits of a truncated value, and which operations raise which
 * fault class. It also checks how StoreSingle rounds to float and how the integer helpers wrap.
 * The math functions report errors to the current reporter and hand back a value instead of
 * throwing. Tests that may report install a CapturingReporter through ScopedReporter, so reports
 * land in its MathErrors and Errors lists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/Reporter.h"
#include "support/CapturingReporter.h"
#include "support/Faults.h"
#include "textdata/Numeric.h"

namespace {

// Extended infinity and quiet NaN, used as operands throughout the tables.
constexpr Extended Inf = std::numeric_limits<Extended>::infinity();
constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

TEST(LongDouble, IsTheX87DoubleExtendedFormat) {
    // A 64-bit significand marks the x87 double-extended format, which the expected values below
    // depend on.
    EXPECT_EQ(LDBL_MANT_DIG, 64);
    // 1 + 2^-63 survives only with a 64-bit significand.
    volatile Extended one = 1.0L;
    // volatile keeps the sum from being folded at compile time, so the runtime addition is what
    // gets tested.
    EXPECT_NE(one + 0x1p-63L, one);
}

struct TruncateCase {
    const char* name;
    Extended value;
    std::int32_t result;
};

std::ostream& operator<<(std::ostream& out, const TruncateCase& c) { return out << c.name; }

// Truncation goes toward zero, then the value is reduced mod 2^32: 3e9 - 2^32 = -1294967296. 2^63
// - 1024 wraps to -1024. 2^63, -2^63, 1e19, NaN and both infinities all give 0.
const TruncateCase TruncateCases[] = {
    {"JustBelowThree", 2.9999L, 2},
    {"JustAboveMinusThree", -2.9999L, -2},
    {"JustBelowOne", 0.99999L, 0},
    {"NegativeFraction", -0.5L, 0},
    {"ThreeBillionWraps", 3e9L, -1294967296},
    {"MinusThreeBillionWraps", -3e9L, 1294967296},
    {"TwoToThe32IsZero", 0x1p32L, 0},
    {"LargestInt", 2147483647.9L, 2147483647},
    {"SmallestInt", -2147483648.9L, -2147483647 - 1},
    {"JustBelowTwoToThe63", 0x1p63L - 1024.0L, -1024},
    {"TwoToThe63IsZero", 0x1p63L, 0},
    {"MinusTwoToThe63IsZero", -0x1p63L, 0},
    {"TenToThe19IsZero", 1e19L, 0},
    {"NotANumberIsZero", NaN, 0},
    {"InfinityIsZero", Inf, 0},
    {"MinusInfinityIsZero", -Inf, 0},
    // Not rounded to single first: 16777217 has no single-precision form.
    {"ExtendedValueNotRoundedToSingle", 16777217.5L, 16777217},
};

class TruncateToIntTest : public ::testing::TestWithParam<TruncateCase> {};

TEST_P(TruncateToIntTest, TruncatesThenKeepsLow32Bits) {
    EXPECT_EQ(TruncateToInt(GetParam().value), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Values, TruncateToIntTest, ::testing::ValuesIn(TruncateCases),
                         [](const auto& row) { return std::string(row.param.name); });

// ThrownFault runs operation, and the name it returns is compared with fault; "nothing" marks an
// operation that must not throw.
struct FaultCase {
    const char* name;
    std::function<void()> operation;
    const char* fault;  // as testsupport::ThrownFault names it
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.name; }

// Nonzero finite over zero is EZeroDivide whatever the signs; 0/0, inf-inf and 0*inf are
// EInvalidOp; inf/0, NaN arithmetic and inf+inf pass quietly. Ordered comparisons fault on any NaN
// operand but not on infinity. StoreSingle faults only for finite values beyond float range,
// including 2^128 - 2^103, which ties to even upward into infinity. Math functions give EOverflow
// for arguments beyond double range such as 1e400.
const FaultCase FaultCases[] = {
    {"PositiveOverZero", [] { Div(1.0L, 0.0L); }, "EZeroDivide"},
    {"NegativeOverNegativeZero", [] { Div(-3.0L, -0.0L); }, "EZeroDivide"},
    {"ZeroOverZero", [] { Div(0.0L, 0.0L); }, "EInvalidOp"},
    {"InfinityOverInfinity", [] { Div(Inf, -Inf); }, "EInvalidOp"},
    {"InfinityOverZeroIsExact", [] { Div(Inf, 0.0L); }, "nothing"},
    {"NanOverZeroIsQuiet", [] { Div(NaN, 0.0L); }, "nothing"},
    {"OrdinaryDivision", [] { Div(1.0L, 3.0L); }, "nothing"},
    {"InfinityPlusMinusInfinity", [] { Add(Inf, -Inf); }, "EInvalidOp"},
    {"InfinityPlusInfinity", [] { Add(Inf, Inf); }, "nothing"},
    {"InfinityMinusInfinity", [] { Sub(-Inf, -Inf); }, "EInvalidOp"},
    {"InfinityMinusMinusInfinity", [] { Sub(Inf, -Inf); }, "nothing"},
    {"ZeroTimesInfinity", [] { Mul(0.0L, Inf); }, "EInvalidOp"},
    {"InfinityTimesZero", [] { Mul(-Inf, -0.0L); }, "EInvalidOp"},
    {"ExtendedRangeOverflow", [] { Mul(LDBL_MAX, 2.0L); }, "EOverflow"},
    {"ArithmeticOnNanIsQuiet", [] { Add(Mul(NaN, 2.0L), Sub(NaN, 1.0L)); }, "nothing"},
    {"LessWithNan", [] { Less(NaN, 1.0L); }, "EInvalidOp"},
    {"LessEqWithNan", [] { LessEq(1.0L, NaN); }, "EInvalidOp"},
    {"GreaterWithNan", [] { Greater(NaN, NaN); }, "EInvalidOp"},
    {"GreaterEqWithNan", [] { GreaterEq(0.0L, NaN); }, "EInvalidOp"},
    {"ComparisonWithInfinity", [] { Less(Inf, 1.0L); }, "nothing"},
    {"StoreBeyondSingle", [] { StoreSingle(1e39L); }, "EOverflow"},
    {"StoreBeyondSingleNegative", [] { StoreSingle(-3.5e38L); }, "EOverflow"},
    {"StoreRoundingToInfinity", [] { StoreSingle(0x1p128L - 0x1p103L); }, "EOverflow"},
    {"StoreNan", [] { StoreSingle(NaN); }, "nothing"},
    {"StoreInfinity", [] { StoreSingle(-Inf); }, "nothing"},
    {"StoreTiny", [] { StoreSingle(1e-50L); }, "nothing"},
    {"IntegerDivisionByZero", [] { IntDiv(7, 0); }, "EDivByZero"},
    {"ArgumentBeyondDouble", [] { Sin(1e400L); }, "EOverflow"},
    {"PowArgumentBeyondDouble", [] { Pow(10.0L, -1e400L); }, "EOverflow"},
};

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, RaisesTheFaultOfItsClass) {
    testsupport::CapturingReporter reporter;
    // Captures any math report so the fault check runs without output reaching the default
    // reporter.
    ScopedReporter scope(reporter);
    EXPECT_EQ(testsupport::ThrownFault(GetParam().operation), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultTest, ::testing::ValuesIn(FaultCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(StoreSingle, RoundsToNearestEvenAndKeepsEdges) {
    // 1 + 2^-24 lies halfway between 1 and the next float, 1 + 2^-23, and the tie goes to the even
    // significand, 1.
    EXPECT_EQ(StoreSingle(1.0L + 0x1p-24L), 1.0f);  // tie to even
    // A 2^-60 tail lifts the value above the tie, so it rounds up; only an extended significand
    // can hold that tail.
    EXPECT_EQ(StoreSingle(1.0L + 0x1p-24L + 0x1p-60L), 1.0f + FLT_EPSILON);
    EXPECT_EQ(StoreSingle(FLT_MAX), FLT_MAX);
    // 2^64 below the 2^128 - 2^103 tie, so it rounds down to FLT_MAX with no overflow.
    EXPECT_EQ(StoreSingle(0x1p128L - 0x1p103L - 0x1p64L), FLT_MAX);  // rounds down to the largest
    EXPECT_EQ(StoreSingle(-(0x1p128L - 0x1p103L - 0x1p64L)), -FLT_MAX);
    // 1e-45 is nearer the smallest subnormal, about 1.4e-45, than zero; 1e-50 is not and becomes 0
    // with no fault.
    EXPECT_EQ(StoreSingle(1e-45L), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(StoreSingle(1e-50L), 0.0f);
    EXPECT_TRUE(std::isnan(StoreSingle(NaN)));
}

TEST(StoreSingle, OverflowMessageIsThePlatformText) {
    EXPECT_THAT(
        [] { StoreSingle(1e39L); },
        ::testing::ThrowsMessage<EOverflow>(::testing::StrEq("Переполнение в операции с плавающей точкой")));
}

TEST(Arithmetic, ResultsAreExtendedPrecision) {
    // 1/3 in extended precision differs from the double quotient.
    EXPECT_EQ(Div(1.0L, 3.0L), 1.0L / 3.0L);
    // Differing from the widened double quotient shows Div does not round through double.
    EXPECT_NE(Div(1.0L, 3.0L), static_cast<Extended>(1.0 / 3.0));
    EXPECT_EQ(Add(0.5L, 0.25L), 0.75L);
    EXPECT_EQ(Sub(0.5L, 0.25L), 0.25L);
    EXPECT_EQ(Mul(-1.5L, 4.0L), -6.0L);
    EXPECT_EQ(Div(-Inf, 0.0L), -Inf);
    EXPECT_TRUE(std::isnan(Add(NaN, 1.0L)));
    EXPECT_TRUE(Less(1.0L, 2.0L));
    EXPECT_FALSE(Greater(1.0L, 2.0L));
    EXPECT_TRUE(LessEq(2.0L, 2.0L));
    EXPECT_TRUE(GreaterEq(2.0L, 2.0L));
}

TEST(IntegerArithmetic, WrapsAndTruncates) {
    // Results wrap mod 2^32: 65536 * 65536 = 2^32 gives 0, and 2147483647 * 2 gives -2. The lowest
    // int times or over -1 gives itself, not a trap. Division truncates toward zero, so -7 / 2 =
    // -3.
    EXPECT_EQ(IntMul(65536, 65536), 0);
    EXPECT_EQ(IntMul(2147483647, 2), -2);
    EXPECT_EQ(IntMul(-2147483647 - 1, -1), -2147483647 - 1);
    EXPECT_EQ(IntMul(-6, 7), -42);
    EXPECT_EQ(IntDiv(7, 2), 3);
    EXPECT_EQ(IntDiv(-7, 2), -3);
    EXPECT_EQ(IntDiv(-2147483647 - 1, -1), -2147483647 - 1);
}

class MathFunctionTest : public ::testing::Test {
protected:
    testsupport::CapturingReporter reporter_;
    // Declared after reporter_, so scope_ is built after it and destroyed before it; every test
    // reads reporter_ after its calls.
    ScopedReporter scope_{reporter_};
};

TEST_F(MathFunctionTest, SqrtOfNegativeReportsDomainAndGivesPositiveNan) {
    const Extended root = Sqrt(-1.0L);
    EXPECT_TRUE(std::isnan(root));
    // The NaN from a negative argument has its sign bit clear.
    EXPECT_FALSE(std::signbit(root));
    EXPECT_THAT(reporter_.MathErrors, ::testing::ElementsAre("sqrt: DOMAIN error"));
    // The domain report goes to MathErrors only, never to Errors.
    EXPECT_TRUE(reporter_.Errors.empty());
    // The computation goes on, and the next comparison with the result faults.
    EXPECT_THROW(Less(root, 1.0L), EInvalidOp);
}

TEST_F(MathFunctionTest, SqrtOfZeroIsItsArgumentWithoutReport) {
    EXPECT_EQ(Sqrt(0.0L), 0.0L);
    EXPECT_FALSE(std::signbit(Sqrt(0.0L)));
    // Zero of either sign returns itself, so Sqrt(-0) is -0 and makes no domain report.
    EXPECT_TRUE(std::signbit(Sqrt(-0.0L)));
    EXPECT_EQ(Sqrt(4.0L), 2.0L);
    // Computed in double: the root of 2 has the double's 53 significant bits only.
    EXPECT_EQ(Sqrt(2.0L), 0x1.6a09e667f3bcdp+0L);
    EXPECT_TRUE(reporter_.MathErrors.empty());
}

TEST_F(MathFunctionTest, SqrtOfMinusInfinityReportsDomain) {
    EXPECT_TRUE(std::isnan(Sqrt(-Inf)));
    EXPECT_THAT(reporter_.MathErrors, ::testing::ElementsAre("sqrt: DOMAIN error"));
}

TEST_F(MathFunctionTest, PowOverflowReportsAndGivesPlusInfinity) {
    EXPECT_EQ(Pow(10.0L, 400.0L), Inf);
    // A negative base with an odd exponent still gives +inf.
    EXPECT_EQ(Pow(-10.0L, 401.0L), Inf);  // the fixed value, whatever the sign
    EXPECT_THAT(reporter_.MathErrors, ::testing::ElementsAre("pow: OVERFLOW error", "pow: OVERFLOW error"));
}

TEST_F(MathFunctionTest, PowUnderflowGivesZeroWithoutReport) {
    EXPECT_EQ(Pow(10.0L, -400.0L), 0.0L);
    // 1e-310 fits a double only as a subnormal, and Pow still returns 0 for it.
    EXPECT_EQ(Pow(10.0L, -310.0L), 0.0L);  // a subnormal double result counts as below the range
    EXPECT_TRUE(reporter_.MathErrors.empty());
}

// Within double but beyond single, a power is returned unchanged and only storing
// it faults, as the noise factor of 1000 dB does.
TEST_F(MathFunctionTest, PowBeyondSingleFaultsOnlyWhenStored) {
    const Extended big = Pow(10.0L, 50.0L);
    // 1e50 fits in a double, so Pow returns it with no report.
    EXPECT_EQ(big, static_cast<Extended>(1e50));
    // Storing the power is where the overflow surfaces.
    EXPECT_THROW(StoreSingle(big), EOverflow);
    EXPECT_TRUE(reporter_.MathErrors.empty());
}

TEST_F(MathFunctionTest, PowOfNegativeBaseWithFractionReportsDomain) {
    // 1/3 is not an integer, so a negative base has no real power.
    EXPECT_TRUE(std::isnan(Pow(-8.0L, 1.0L / 3.0L)));
    EXPECT_THAT(reporter_.MathErrors, ::testing::ElementsAre("pow: DOMAIN error"));
}

TEST_F(MathFunctionTest, ReportMathErrorFormat) {
    // Reports read "<function>: <kind> error", the form the Sqrt and Pow tests above expect.
    ReportMathError("pow", "DOMAIN");
    EXPECT_THAT(reporter_.MathErrors, ::testing::ElementsAre("pow: DOMAIN error"));
}

}  // namespace
