#pragma once
// The property table a room's creator attaches to it, and the options rooms are created with.
// Properties never change after creation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/RealtimeClient.h"
#include "state/Enums.h"

namespace ludo {

namespace platform {
class Log;
class Random;
}  // namespace platform

struct RoomPropertyKeys {
    // Matchmaking key of a random room: mode name + type name + entry fee, e.g.
    // ClassicTwoPlayer500.
    static constexpr std::string_view Matchmaking = "m";
    // Listed in the lobby of random rooms but never given a value.
    static constexpr std::string_view Unused = "v";
    static constexpr std::string_view BotMoves = "bt";
    static constexpr std::string_view FirstPlayer = "fp";
    static constexpr std::string_view PrivateFee = "pc";
    // A private room's game mode by name: every phone of the room plays its creator's rules.
    static constexpr std::string_view PrivateMode = "md";
};

inline constexpr int kPrivateRoomMaxPlayers = 4;

std::string matchmakingKey(MyGameMode mode, MyGameType type, std::int64_t entryFee);
// What a random join asks of a room: its "m" equals our key exactly.
platform::Properties expectedRandomRoomProperties(MyGameMode mode, MyGameType type,
                                                  std::int64_t entryFee);

platform::RoomOptions randomRoomOptions(MyGameMode mode, MyGameType type, std::int32_t entryFee,
                                        int requiredPlayers, std::string botMoves,
                                        std::int32_t firstPlayer);
// From GameManager's selection, with a new bot schedule and a first player drawn uniformly from
// 0 to requiredPlayers - 1 by the current App. Needs a current App.
platform::RoomOptions randomRoomOptionsForCurrentSelection();
// Private rooms hold up to four whatever the number expected, and carry their fee and mode.
platform::RoomOptions privateRoomOptions(std::int32_t entryFee,
                                         MyGameMode mode = MyGameMode::Classic);
// A private room's mode; Classic for a room of a phone that did not name one. A bad name is
// logged and read as Classic too.
MyGameMode privateRoomModeOf(const platform::Properties& properties, platform::Log* log);

// A property as text: integers through their decimal text form.
std::optional<std::string> propertyText(const platform::Properties& properties,
                                        std::string_view key);
// A property as a 32-bit integer, texts read as decimal integers.
std::optional<std::int32_t> propertyInt(const platform::Properties& properties,
                                        std::string_view key);

// "fp": 0 when absent. A value that is not a participant index of the room is refused (logged
// when a log is given) and reads as 0 as well: every phone reads the same value, so all agree.
std::int32_t firstPlayerOf(const platform::Properties& properties, int participantCount,
                           platform::Log* log = nullptr);
// "pc": nothing when absent, unreadable or negative; such a room counts as unaffordable.
std::optional<std::int32_t> privateRoomFeeOf(const platform::Properties& properties,
                                             platform::Log* log = nullptr);

}  // namespace ludo
