/*
 * Builds and reads the contents of room-level events and sends them. Encoders produce nothing, an
 * integer or joined text; the matching parsers first check which of these arrived, then cut text
 * by field position. raiseRoomEvent() is the sending step and picks the delivery mode from the
 * event code.
 */
#include "online/RoomEvents.h"

#include "state/DecimalText.h"
#include "state/Enums.h"

namespace ludo {

namespace {

// Points into content, so the result is valid no longer than content is; null when it holds
// another type.
const std::string* textOf(const platform::EventContent& content) {
    return std::get_if<std::string>(&content);
}

std::optional<std::int32_t> intOf(const platform::EventContent& content) {
    if (const auto* value = std::get_if<std::int32_t>(&content)) {
        return *value;
    }
    return std::nullopt;
}

std::string joined(std::initializer_list<std::string_view> fields) {
    std::string text;
    // A flag rather than a test for empty text: with an empty first field, {"", "u7"} must still
    // become ";u7" to keep positions.
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) {
            text += kEventFieldSeparator;
        }
        text += field;
        first = false;
    }
    return text;
}

}  // namespace

std::string botId(int opponentSlot) {
    return std::string(kBotIdMarker) + formatInt(opponentSlot);
}

// Matches the marker anywhere in the id, not just at the start as botId() writes it.
bool isBotId(std::string_view id) {
    return id.find(kBotIdMarker) != std::string_view::npos;
}

platform::EventContent noEventContent() {
    return std::monostate{};
}

platform::EventContent encodeNextPlayerTurn(std::int32_t participantIndex) {
    return participantIndex;
}

platform::EventContent encodeChatMessage(std::string_view phrase, std::string_view userId) {
    return joined({phrase, userId});
}

platform::EventContent encodeChatEmojiMessage(std::int32_t emojiIndex, std::string_view userId) {
    const std::string index = formatInt(emojiIndex);
    return joined({index, userId});
}

platform::EventContent encodeAddFriend(std::string_view senderId, std::string_view senderName,
                                       std::string_view addedUserId) {
    return joined({senderId, senderName, addedUserId});
}

platform::EventContent encodeFinishedGame(std::string_view userId) {
    return std::string(userId);
}

platform::EventContent encodeReadyToPlay() {
    return std::int32_t{0};
}

platform::EventContent encodeFriendAddedFromMenu() {
    return std::int32_t{1};
}

std::optional<std::int32_t> parseNextPlayerTurn(const platform::EventContent& content) {
    return intOf(content);
}

std::optional<ChatMessageContent> parseChatMessage(const platform::EventContent& content) {
    const std::string* text = textOf(content);
    if (text == nullptr) {
        return std::nullopt;
    }
    // Cutting at the last separator keeps those inside the phrase: ";D;u7" gives ";D" and "u7". It
    // relies on the user id holding none.
    auto parts = splitAtLast(*text, kEventFieldSeparator);
    if (!parts) {
        return std::nullopt;
    }
    return ChatMessageContent{std::string(parts->first), std::string(parts->second)};
}

std::optional<ChatEmojiContent> parseChatEmojiMessage(const platform::EventContent& content) {
    const std::string* text = textOf(content);
    if (text == nullptr) {
        return std::nullopt;
    }
    auto parts = splitAtLast(*text, kEventFieldSeparator);
    if (!parts) {
        return std::nullopt;
    }
    // Extra fields end up in the first part, so "3;x;u7" tries to read "3;x" as the index and is
    // refused.
    auto index = parseInt32(parts->first);
    if (!index) {
        return std::nullopt;
    }
    return ChatEmojiContent{*index, std::string(parts->second)};
}

std::optional<AddFriendContent> parseAddFriend(const platform::EventContent& content) {
    const std::string* text = textOf(content);
    if (text == nullptr) {
        return std::nullopt;
    }
    // Cut at every separator, unlike chat, and fields past the third are dropped. A sender name
    // "A;B" makes four fields, and "B" is then read as the added user.
    const auto fields = splitFields(*text, kEventFieldSeparator);
    if (fields.size() < 3) {
        return std::nullopt;
    }
    // Copies are made because the fields are views into the event's own text.
    return AddFriendContent{std::string(fields[0]), std::string(fields[1]), std::string(fields[2])};
}

std::optional<std::string> parseFinishedGame(const platform::EventContent& content) {
    if (const std::string* text = textOf(content)) {
        return *text;
    }
    return std::nullopt;
}

// Accepts any integer, not just the 0 that encodeReadyToPlay() sends.
std::optional<std::int32_t> parseReadyToPlay(const platform::EventContent& content) {
    return intOf(content);
}

// Gives one field more than there are separators, so empty text yields a single empty field and
// callers may read index 0 unchecked. The views point into the caller's text, which must outlive
// them.
std::vector<std::string_view> splitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::optional<std::pair<std::string_view, std::string_view>> splitAtLast(std::string_view text,
                                                                         char separator) {
    const auto at = text.rfind(separator);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    // A separator at the very end gives an empty second part, since substr() accepts a start equal
    // to the size.
    return std::pair{text.substr(0, at), text.substr(at + 1)};
}

bool isReliableEvent(int code) {
    return code != static_cast<int>(EnumGame::DiceRoll);
}

bool raiseRoomEvent(platform::RealtimeClient& client, int code,
                    const platform::EventContent& content) {
    // False means nothing was handed to the client; the event is not queued for a later room.
    if (!client.inRoom()) {
        return false;
    }
    client.raiseEvent(code, content, isReliableEvent(code));
    return true;
}

}  // namespace ludo
