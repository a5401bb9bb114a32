// Brent's minimisation against minima known in closed form: inside the interval, at
// its end, and within the budget of evaluations.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "model/Minimise.h"

namespace {

// Two rows have their minimum inside the interval and two are monotone, exp falling and x³ rising,
// so for those the search has to close in on the upper or the lower end itself.
TEST(MinimiseTest, FindsKnownMinimaWithinTheirPrecision) {
    struct Row {
        const char* Name;
        double (*F)(double);
        double Low, High, Argument;
    };
    const Row rows[] = {
        {"parabola inside", [](double x) { return (x - 0.3) * (x - 0.3) + 1; }, 0, 1, 0.3},
        {"cosh off centre", [](double x) { return std::cosh(4 * (x - 0.71)); }, 0.5, 0.9, 0.71},
        {"falling to the upper end", [](double x) { return std::exp(-x); }, 0.2, 0.98, 0.98},
        {"rising from the lower end", [](double x) { return x * x * x; }, 0.1, 0.4, 0.1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row gets a budget of 60 evaluations, as the check on Evaluations shows, and the
        // argument must come within 1e-5 of the known minimum.
        const model::Minimum m = model::MinimiseOn(row.F, row.Low, row.High, 24, 60);
        EXPECT_NEAR(m.Argument, row.Argument, 1e-5);
        // Exact equality: Value is what F gives at the reported Argument itself, not an estimate.
        EXPECT_EQ(m.Value, row.F(m.Argument));
        EXPECT_LE(m.Evaluations, 60);
        EXPECT_GE(m.Evaluations, 2);
    }
    // sin on [4, 5] has its minimum inside, at 3π/2 ≈ 4.712; the counting lambda checks that
    // Evaluations equals the real number of calls and that a cap of 5 holds even with a fourth
    // argument of 52.
    int calls = 0;
    const model::Minimum capped = model::MinimiseOn(
        [&](double x) {
            ++calls;
            return std::sin(x);
        },
        4, 5, 52, 5);
    EXPECT_EQ(calls, capped.Evaluations);
    EXPECT_LE(calls, 5);
}

// Refused: an empty interval, a reversed one, an infinite end, a fourth argument of 3 and a fifth
// argument of 1.
TEST(MinimiseTest, RefusesWhatIsNoInterval) {
    const auto f = [](double x) { return x; };
    EXPECT_THROW(model::MinimiseOn(f, 1, 1), std::invalid_argument);
    EXPECT_THROW(model::MinimiseOn(f, 2, 1), std::invalid_argument);
    EXPECT_THROW(model::MinimiseOn(f, 0, INFINITY), std::invalid_argument);
    EXPECT_THROW(model::MinimiseOn(f, 0, 1, 3), std::invalid_argument);
    EXPECT_THROW(model::MinimiseOn(f, 0, 1, 24, 1), std::invalid_argument);
}

}  // namespace
