#pragma once
// Points in time as tick counts: 100-nanosecond intervals since 0001-01-01 00:00:00 local time,
// written as decimal text (the player record and the preferences keep them that way).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ludo {

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;

std::string ticksToText(std::int64_t ticks);
// No value for text that is not a non-negative 64-bit decimal integer.
std::optional<std::int64_t> ticksFromText(std::string_view text);
// The current App's local time, as text. Needs a current App.
std::string currentTicksText();

}  // namespace ludo
