// The encoders of tests/support against sequences worked by hand and against the
// properties the codes exist for: HDB3 never sends four zeros, its violations
// alternate, its running digital sum stays within two adjacent steps of the
// line's levels, and a decoder that knows only the rule gets the bits back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/LineCodeSimulation.h"

namespace {

using testsupport::EncodeAmi;
using testsupport::EncodeHdb3;
using testsupport::EncodePolarNrz;

struct Hdb3Case {
    const char* Name;
    int LastPulse;
    int MarksSinceViolation;
    std::vector<int> Bits;
    std::vector<int> Symbols;
};

TEST(LineCodeSimulationTest, Hdb3EncodesSequencesWorkedByHand) {
    const Hdb3Case cases[] = {
        // +1 leaves one mark (odd): 000V with V = +1; −1 odd again: 000V with V = −1;
        // then no mark since: B00V, B and V both +1.
        {"odd, odd, then even",
         -1,
         0,
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
         {+1, 0, 0, 0, +1, -1, 0, 0, 0, -1, +1, 0, 0, +1}},
        // Even from the start: B00V of −1; two marks (even): B00V of +1; two zeros
        // at the end stay zeros.
        {"even, two marks, even",
         +1,
         0,
         {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0},
         {-1, 0, 0, -1, +1, -1, +1, 0, 0, +1, 0, 0}},
        // Eight zeros after an odd count: 000V, then B00V of the other polarity.
        {"eight zeros after odd", +1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, +1, -1, 0, 0, -1, +1}},
        {"three zeros are plain", -1, 0, {1, 0, 0, 0, 1}, {+1, 0, 0, 0, -1}},
    };
    for (const Hdb3Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(EncodeHdb3(c.Bits, c.LastPulse, c.MarksSinceViolation), c.Symbols);
    }
}

TEST(LineCodeSimulationTest, AmiAndPolarNrzEncodeSequencesWorkedByHand) {
    const std::vector<int> bits{1, 1, 0, 1, 0, 0, 1};
    EXPECT_EQ(EncodeAmi(bits, -1), (std::vector<int>{+1, -1, 0, +1, 0, 0, -1}));
    EXPECT_EQ(EncodeAmi(bits, +1), (std::vector<int>{-1, +1, 0, -1, 0, 0, +1}));
    EXPECT_EQ(EncodePolarNrz(bits), (std::vector<int>{+1, +1, -1, +1, -1, -1, +1}));
}

TEST(LineCodeSimulationTest, RandomBitsHaveTheMarkProbability) {
    for (const double p : {0.1, 0.5, 0.7}) {
        const std::vector<int> bits = testsupport::RandomBits(1 << 18, p, 5);
        const double ones = static_cast<double>(std::count(bits.begin(), bits.end(), 1));
        // Five standard deviations of the count.
        EXPECT_NEAR(ones / (1 << 18), p, 5 * std::sqrt(p * (1 - p) / (1 << 18))) << p;
    }
}

// Long runs of random bits from every start state, sparse (long zero runs, many
// substitutions) and dense.
TEST(LineCodeSimulationTest, Hdb3KeepsItsPromises) {
    for (const double p : {0.05, 0.3, 0.5, 0.9}) {
        const std::vector<int> bits = testsupport::RandomBits(1 << 16, p, 17);
        for (const int lastPulse : {-1, +1}) {
            for (const int marks : {0, 1}) {
                SCOPED_TRACE(testing::Message()
                             << "p " << p << ", last pulse " << lastPulse << ", marks " << marks);
                const std::vector<int> a = EncodeHdb3(bits, lastPulse, marks);
                ASSERT_EQ(a.size(), bits.size());
                int zeros = 0;
                int longestZeros = 0;
                long sum = 0;
                long lowest = 0;
                long highest = 0;
                int previousPulse = lastPulse;
                int previousViolation = 0;
                int alternationFaults = 0;
                std::vector<int> decoded(a.size());
                for (std::size_t n = 0; n < a.size(); ++n) {
                    zeros = a[n] == 0 ? zeros + 1 : 0;
                    longestZeros = std::max(longestZeros, zeros);
                    sum += a[n];
                    lowest = std::min(lowest, sum);
                    highest = std::max(highest, sum);
                    if (a[n] == 0) continue;
                    // A pulse of the last pulse's polarity is a violation: it and the
                    // three symbols before it stand for four zeros.
                    if (a[n] == previousPulse) {
                        ASSERT_GE(n, 3u);
                        std::fill(decoded.begin() + static_cast<long>(n) - 3,
                                  decoded.begin() + static_cast<long>(n) + 1, 0);
                        if (previousViolation == a[n]) ++alternationFaults;
                        previousViolation = a[n];
                    } else {
                        decoded[n] = 1;
                    }
                    previousPulse = a[n];
                }
                EXPECT_LE(longestZeros, 3);
                EXPECT_LE(highest - lowest, 2) << "running digital sum from " << lowest << " to " << highest;
                EXPECT_EQ(alternationFaults, 0);
                EXPECT_EQ(decoded, bits);
            }
        }
    }
}

}  // namespace
