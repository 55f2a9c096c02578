#pragma once
// The name the server keeps for a room besides the one it was created under. A room's own name
// may be short and guessable (an 8-digit private code, a server-picked "room-N"); the kept
// name adds 100 random bits, so only someone told it can name the room while the lobby does
// not list it.

#include <string>
#include <string_view>

namespace ludo::realtime {

inline constexpr char kKeptNameSeparator = '~';
inline constexpr std::size_t kKeptNameRandomLetters = 20;  // 5 bits each

// `name`, the separator and fresh random letters from a 32-letter alphabet. Throws
// std::runtime_error when the system's random source fails.
std::string makeKeptRoomName(std::string_view name);

// The longest kept name of a room whose own name has at most `maxNameLength` bytes.
constexpr std::size_t maxKeptRoomNameLength(std::size_t maxNameLength) {
    return maxNameLength + 1 + kKeptNameRandomLetters;
}

}  // namespace ludo::realtime
