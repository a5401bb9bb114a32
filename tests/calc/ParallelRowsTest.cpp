// The rows of a sweep on several threads: every row once, and the failure reported is
// the first in the rows' order whatever the threads' timing, with every row before
// it done.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "calc/ParallelRows.h"

namespace {

TEST(ParallelRowsTest, EveryRowRunsOnce) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{199}}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(count);
        ForEachRowInParallel(count, 4, [&](std::size_t row) { ++runs[row]; });
        for (std::size_t row = 0; row < count; ++row) EXPECT_EQ(runs[row].load(), 1) << row;
    }
}

// A late row fails at once while an earlier one fails only after a pause: the earlier
// one is still the one reported, and every row before it has run.
TEST(ParallelRowsTest, FirstFailureInTheRowsOrderIsReported) {
    struct Case {
        const char* Name;
        unsigned Workers;
    };
    for (const Case c : {Case{"one thread", 1}, Case{"four threads", 4}}) {
        SCOPED_TRACE(c.Name);
        constexpr std::size_t Count = 120;
        std::vector<std::atomic<int>> runs(Count);
        const auto row = [&](std::size_t index) {
            ++runs[index];
            if (index == 40) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                throw std::runtime_error("row 40");
            }
            if (index == 41 || index == 100) throw std::runtime_error("row " + std::to_string(index));
        };
        try {
            ForEachRowInParallel(Count, c.Workers, row);
            ADD_FAILURE() << "no failure reported";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "row 40");
        }
        for (std::size_t index = 0; index <= 40; ++index) EXPECT_EQ(runs[index].load(), 1) << index;
    }
}

}  // namespace
