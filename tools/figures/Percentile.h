#pragma once
// The percentile every load tool reports (bench/README.md): the nearest rank. The q-percentile
// of n samples is the smallest sample that at least q x n of them do not exceed: in sorted
// order, the sample of 1-based rank ceil(q x n), and never below rank 1. So p50 of 1..10 is 5,
// p99 of 1..100 is 99, p99 of 1..10 is 10 and p100 is the largest. No interpolation: every
// figure is a time some sample really took, and figures from different tools compare.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ludo::figures {

// 1-based rank of the q-percentile among n samples (n > 0).
inline std::size_t percentileRank(std::size_t n, double q) {
    // The tolerance keeps q x n that is whole on paper (0.99 x 100) from rounding up a rank.
    const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(n) - 1e-9);
    return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(rank, 1.0)), 1, n);
}

// The q-percentile of samples already in ascending order; T{} when there are none.
template <typename T>
T percentileOfSorted(const std::vector<T>& sorted, double q) {
    if (sorted.empty()) {
        return T{};
    }
    return sorted[percentileRank(sorted.size(), q) - 1];
}

// The q-percentile of samples in any order.
template <typename T>
T percentile(std::vector<T> samples, double q) {
    std::sort(samples.begin(), samples.end());
    return percentileOfSorted(samples, q);
}

}  // namespace ludo::figures
