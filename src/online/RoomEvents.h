#pragma once
// Contents of the room-level events as they travel between the phones of a room, and the
// identities they carry. Text contents are fields joined by ";" and read by position; fields are
// not escaped. Parsing never throws: a content of the wrong type, with too few fields or with a
// number field that is not a number gives no value, and the receiver stops there.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "online/EnumRoomlink.h"
#include "platform/RealtimeClient.h"

namespace ludo {

class GameManager;

inline constexpr char kEventFieldSeparator = ';';

// --- identities
// A bot is "_BOT" followed by its opponent slot; any id containing "_BOT" is a bot.
inline constexpr std::string_view kBotIdMarker = "_BOT";
std::string botId(int opponentSlot);
bool isBotId(std::string_view id);

// --- contents
struct ChatMessageContent {
    std::string phrase;
    std::string userId;
    friend bool operator==(const ChatMessageContent&, const ChatMessageContent&) = default;
};

struct ChatEmojiContent {
    std::int32_t emojiIndex = 0;
    std::string userId;
    friend bool operator==(const ChatEmojiContent&, const ChatEmojiContent&) = default;
};

struct AddFriendContent {
    std::string senderId;
    std::string senderName;
    std::string addedUserId;
    friend bool operator==(const AddFriendContent&, const AddFriendContent&) = default;
};

// For BeginPrivateGame, StartWithBots, StartGame and the room owner's scene-start code.
platform::EventContent noEventContent();
platform::EventContent encodeNextPlayerTurn(std::int32_t participantIndex);
// A phrase may itself hold ";" (";D"): receivers split at the last one.
platform::EventContent encodeChatMessage(std::string_view phrase, std::string_view userId);
platform::EventContent encodeChatEmojiMessage(std::int32_t emojiIndex, std::string_view userId);
// A name holding ";" shifts the fields, so the event then names no added player.
platform::EventContent encodeAddFriend(std::string_view senderId, std::string_view senderName,
                                       std::string_view addedUserId);
platform::EventContent encodeFinishedGame(std::string_view userId);
platform::EventContent encodeReadyToPlay();
platform::EventContent encodeFriendAddedFromMenu();

std::optional<std::int32_t> parseNextPlayerTurn(const platform::EventContent& content);
std::optional<ChatMessageContent> parseChatMessage(const platform::EventContent& content);
std::optional<ChatEmojiContent> parseChatEmojiMessage(const platform::EventContent& content);
std::optional<AddFriendContent> parseAddFriend(const platform::EventContent& content);
std::optional<std::string> parseFinishedGame(const platform::EventContent& content);
std::optional<std::int32_t> parseReadyToPlay(const platform::EventContent& content);
// A ReadyToPlay event counts its phone once in `gm`'s ready count; bad content is not counted
// (false).
bool countReadyToPlay(GameManager& gm, const platform::EventContent& content);

// Every field between separators, empty ones included ("a;;b" has three).
std::vector<std::string_view> splitFields(std::string_view text, char separator);
// The text before and after the last separator; nothing when there is none.
std::optional<std::pair<std::string_view, std::string_view>> splitAtLast(std::string_view text,
                                                                         char separator);

// --- delivery
// Reliable and sequenced for every event except DiceRoll.
bool isReliableEvent(int code);
// Raises to every other player of the room (the client never sends back to the sender and never
// caches). Sends nothing and returns false when the client is in no room.
bool raiseRoomEvent(platform::RealtimeClient& client, int code,
                    const platform::EventContent& content);

}  // namespace ludo
