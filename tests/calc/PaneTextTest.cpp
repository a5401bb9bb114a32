// A row of cells written out lines up with a row of numbers, and a word or a bound
// stands right-aligned in a number's column.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/PaneText.h"

namespace {

TEST(PaneTextTest, TextRowLinesUpWithNumberRows) {
    PaneText numbers;
    numbers.Row(12, {1.5, -2.25e-30, 0});
    PaneText cells;
    const std::vector<std::string> written = {Num(1.5), Num(-2.25e-30), Num(0)};
    cells.TextRow(12, written);
    EXPECT_EQ(cells.Take(), numbers.Take());

    PaneText bound;
    const std::vector<std::string> withBound = {Num(0.5), "<1e-13", "-беск."};
    bound.TextRow(3, withBound);
    EXPECT_EQ(bound.Take(), "    3           0.5        <1e-13        -\xE1\xE5\xF1\xEA.\r\n");
}

}  // namespace
