#pragma once
// Uniform random numbers. The headless engine seeds it, so a run can be repeated.

#include <cstdint>

namespace ludo::platform {

class Random {
public:
    virtual ~Random() = default;
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int range(int minInclusive, int maxExclusive) = 0;
    // Float in [minInclusive, maxInclusive].
    virtual float rangeFloat(float minInclusive, float maxInclusive) = 0;
    // Float in [0, 1].
    virtual float value() = 0;
};

}  // namespace ludo::platform
