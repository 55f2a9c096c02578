// The load tools' one percentile: the nearest rank, never an interpolated value.

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "tools/figures/Percentile.h"

namespace ludo::figures {
namespace {

// Value k sits at rank k, so an expected value below is also the rank that was picked.
std::vector<int> oneTo(int n) {
    std::vector<int> values(static_cast<std::size_t>(n));
    std::iota(values.begin(), values.end(), 1);
    return values;
}

TEST(Percentile, IsTheSampleOfRankCeilQTimesN) {
    // For 11 samples at 0.5, ceil(5.5) picks rank 6; for 101 at 0.99, ceil(99.99) picks 100. A q
    // of 0 or below gives the first sample, one above 1 the last.
    const struct {
        int n;
        double q;
        int expected;
    } cases[] = {
        {10, 0.5, 5},   {11, 0.5, 6},   {100, 0.99, 99},  {1000, 0.999, 999}, {10, 0.99, 10},
        {100, 0.5, 50}, {1, 0.99, 1},   {4, 0.0, 1},      {4, 1.0, 4},        {200, 0.99, 198},
        {3, 0.5, 2},    {100, 0.01, 1}, {101, 0.99, 100}, {7, 1.5, 7},        {7, -1.0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentileOfSorted(oneTo(c.n), c.q), c.expected) << c.n << " samples, q " << c.q;
    }
}

TEST(Percentile, SortsItsOwnCopyAndGivesNothingForNoSamples) {
    // The largest value comes first, so sorting in place would change front() to 1.0.
    const std::vector<double> shuffled{9.0, 1.0, 5.0, 3.0, 7.0};
    EXPECT_EQ(percentile(shuffled, 0.5), 5.0);
    EXPECT_EQ(shuffled.front(), 9.0);
    // An empty input yields zero.
    EXPECT_EQ(percentile(std::vector<std::int64_t>{}, 0.99), 0);
}

}  // namespace
}  // namespace ludo::figures
