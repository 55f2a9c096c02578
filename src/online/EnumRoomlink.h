#pragma once
// Room-level event codes. The numbers travel between phones and never change.

#include <cstdint>
#include <optional>
#include <string_view>

namespace ludo {

enum class EnumRoomlink : std::int32_t {
    BeginPrivateGame = 171,
    NextPlayerTurn = 172,
    StartWithBots = 173,
    StartGame = 174,
    SendChatMessage = 175,
    SendChatEmojiMessage = 176,
    AddFriend = 177,
    FinishedGame = 178,
    ReadyToPlay = 179,
};

// Raised for other phones that act on neither: every phone ignores them.
inline constexpr int kFriendAddedFromMenuEventCode = 192;    // content: the integer 1
inline constexpr int kOwnerGameSceneStartedEventCode = 198;  // no content

constexpr int eventCode(EnumRoomlink event) {
    return static_cast<int>(event);
}

std::string_view toString(EnumRoomlink event);
// The room-level event with that code, if it is one.
std::optional<EnumRoomlink> roomlinkEventFromCode(int code);

}  // namespace ludo
