/*
 * Maps room-level event codes to names and checks whether a raw number is such a code.
 */
#include "online/EnumRoomlink.h"

namespace ludo {

std::string_view toString(EnumRoomlink event) {
    switch (event) {
        case EnumRoomlink::BeginPrivateGame:
            return "BeginPrivateGame";
        case EnumRoomlink::NextPlayerTurn:
            return "NextPlayerTurn";
        case EnumRoomlink::StartWithBots:
            return "StartWithBots";
        case EnumRoomlink::StartGame:
            return "StartGame";
        case EnumRoomlink::SendChatMessage:
            return "SendChatMessage";
        case EnumRoomlink::SendChatEmojiMessage:
            return "SendChatEmojiMessage";
        case EnumRoomlink::AddFriend:
            return "AddFriend";
        case EnumRoomlink::FinishedGame:
            return "FinishedGame";
        case EnumRoomlink::ReadyToPlay:
            return "ReadyToPlay";
    }
    // Reached for a value cast from a number outside the enumerators.
    return "Unknown";
}

std::optional<EnumRoomlink> roomlinkEventFromCode(int code) {
    // The range test works because the codes run from 171 to 179 without gaps. An event added
    // outside these ends needs new bounds here; 192 and 198 give nothing.
    if (code < eventCode(EnumRoomlink::BeginPrivateGame) ||
        code > eventCode(EnumRoomlink::ReadyToPlay)) {
        return std::nullopt;
    }
    return static_cast<EnumRoomlink>(code);
}

}  // namespace ludo
