#pragma once
// Tick counts: 100-nanosecond intervals since 0001-01-01 00:00:00 (in local time), 64-bit.

#include <cstdint>

namespace ludo::platform {

// Ticks between 0001-01-01 and 1970-01-01.
inline constexpr std::int64_t kTicksAtUnixEpoch = 621355968000000000LL;
inline constexpr std::int64_t kTicksPerSecond = 10000000LL;

// `localUnixMicros`: microseconds since 1970-01-01 00:00:00 of the local wall clock.
constexpr std::int64_t ticksFromLocalUnixMicros(std::int64_t localUnixMicros) {
    return kTicksAtUnixEpoch + localUnixMicros * 10;
}

}  // namespace ludo::platform
