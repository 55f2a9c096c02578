/*
 * Turns room events into the content sent between phones and back again. The match-related
 * encoders and parsers go through the shared rules codec, so one definition fixes the layout in
 * both directions, while the ready and menu-friend contents are bare integers built here. Parsers
 * answer with an empty optional on bad content, which callers must test before use. The last
 * functions split text and gate sending on room membership.
 */
#include "online/RoomEvents.h"

#include "rules/MatchEvents.h"
#include "state/DecimalText.h"
#include "state/Enums.h"
#include "state/GameManager.h"

namespace ludo {

// The match events' table carries the codes the phones have always sent.
static_assert(static_cast<int>(rules::EventCode::DiceRoll) == static_cast<int>(EnumGame::DiceRoll));
static_assert(static_cast<int>(rules::EventCode::PawnMove) == static_cast<int>(EnumGame::PawnMove));
static_assert(static_cast<int>(rules::EventCode::PawnRemove) ==
              static_cast<int>(EnumGame::PawnRemove));
// These codes come from EnumRoomlink through eventCode; a mismatch stops the build instead of
// letting two phones read one number as different events.
static_assert(static_cast<int>(rules::EventCode::NextPlayerTurn) ==
              eventCode(EnumRoomlink::NextPlayerTurn));
static_assert(static_cast<int>(rules::EventCode::SendChatMessage) ==
              eventCode(EnumRoomlink::SendChatMessage));
static_assert(static_cast<int>(rules::EventCode::SendChatEmojiMessage) ==
              eventCode(EnumRoomlink::SendChatEmojiMessage));
static_assert(static_cast<int>(rules::EventCode::AddFriend) == eventCode(EnumRoomlink::AddFriend));
static_assert(static_cast<int>(rules::EventCode::FinishedGame) ==
              eventCode(EnumRoomlink::FinishedGame));

namespace {

// Runs the shared parser and then asks for the exact event type. Content that fails to parse and
// an event of another type both end as an empty optional, so callers have one failure to test.
template <class Event>
std::optional<Event> parsedAs(rules::EventCode code, const platform::EventContent& content) {
    auto event = rules::parse(static_cast<int>(code), content);
    if (event) {
        if (auto* e = std::get_if<Event>(&*event)) {
            return std::move(*e);
        }
    }
    return std::nullopt;
}

platform::EventContent encoded(const rules::MatchEvent& event) {
    return rules::encode(event).content;
}

// Accepts only content stored as a 32-bit integer; text such as "1" is not converted and gives no
// value.
std::optional<std::int32_t> intOf(const platform::EventContent& content) {
    if (const auto* value = std::get_if<std::int32_t>(&content)) {
        return *value;
    }
    return std::nullopt;
}

}  // namespace

std::string botId(int opponentSlot) {
    return std::string(kBotIdMarker) + formatInt(opponentSlot);
}

bool isBotId(std::string_view id) {
    return id.find(kBotIdMarker) != std::string_view::npos;
}

platform::EventContent noEventContent() {
    return std::monostate{};
}

// The participant index travels as the event's seat, which parseNextPlayerTurn returns unchanged.
platform::EventContent encodeNextPlayerTurn(std::int32_t participantIndex) {
    return encoded(rules::NextPlayerTurnEvent{participantIndex});
}

platform::EventContent encodeChatMessage(std::string_view phrase, std::string_view userId) {
    return encoded(rules::ChatMessageEvent{std::string(phrase), std::string(userId)});
}

platform::EventContent encodeChatEmojiMessage(std::int32_t emojiIndex, std::string_view userId) {
    return encoded(rules::ChatEmojiEvent{emojiIndex, std::string(userId)});
}

platform::EventContent encodeAddFriend(std::string_view senderId, std::string_view senderName,
                                       std::string_view addedUserId) {
    return encoded(rules::AddFriendEvent{std::string(senderId), std::string(senderName),
                                         std::string(addedUserId)});
}

platform::EventContent encodeFinishedGame(std::string_view userId) {
    return encoded(rules::FinishedGameEvent{std::string(userId)});
}

// The value carries no meaning for countReadyToPlay, which only requires that an integer is there.
platform::EventContent encodeReadyToPlay() {
    return std::int32_t{0};
}

platform::EventContent encodeFriendAddedFromMenu() {
    return std::int32_t{1};
}

std::optional<std::int32_t> parseNextPlayerTurn(const platform::EventContent& content) {
    if (auto event =
            parsedAs<rules::NextPlayerTurnEvent>(rules::EventCode::NextPlayerTurn, content)) {
        return event->seat;
    }
    return std::nullopt;
}

std::optional<ChatMessageContent> parseChatMessage(const platform::EventContent& content) {
    if (auto event =
            parsedAs<rules::ChatMessageEvent>(rules::EventCode::SendChatMessage, content)) {
        return ChatMessageContent{std::move(event->phrase), std::move(event->userId)};
    }
    return std::nullopt;
}

std::optional<ChatEmojiContent> parseChatEmojiMessage(const platform::EventContent& content) {
    if (auto event =
            parsedAs<rules::ChatEmojiEvent>(rules::EventCode::SendChatEmojiMessage, content)) {
        return ChatEmojiContent{event->emojiIndex, std::move(event->userId)};
    }
    return std::nullopt;
}

std::optional<AddFriendContent> parseAddFriend(const platform::EventContent& content) {
    if (auto event = parsedAs<rules::AddFriendEvent>(rules::EventCode::AddFriend, content)) {
        return AddFriendContent{std::move(event->senderId), std::move(event->senderName),
                                std::move(event->addedUserId)};
    }
    return std::nullopt;
}

std::optional<std::string> parseFinishedGame(const platform::EventContent& content) {
    if (auto event = parsedAs<rules::FinishedGameEvent>(rules::EventCode::FinishedGame, content)) {
        return std::move(event->userId);
    }
    return std::nullopt;
}

std::optional<std::int32_t> parseReadyToPlay(const platform::EventContent& content) {
    return intOf(content);
}

// Walks from separator to separator. For "a;;b" it takes "a" and moves to 2, takes an empty field
// and moves to 3, then finds no separator and takes "b". Empty text gives one empty field. The
// views point into the caller's text, which must outlive them.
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
        // After a trailing separator this equals the text's length, which substr still accepts, so
        // "a;" ends with an empty second field.
        start = end + 1;
    }
}

std::optional<std::pair<std::string_view, std::string_view>> splitAtLast(std::string_view text,
                                                                         char separator) {
    // Searching from the end keeps separators inside the first part: ";D;u1" splits at index 2
    // into ";D" and "u1".
    const auto at = text.rfind(separator);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return std::pair{text.substr(0, at), text.substr(at + 1)};
}

bool isReliableEvent(int code) {
    return rules::isReliableEvent(code);
}

bool raiseRoomEvent(platform::RealtimeClient& client, int code,
                    const platform::EventContent& content) {
    // Callers can raise without checking the room first; false tells them that nothing was sent.
    if (!client.inRoom()) {
        return false;
    }
    // Reliability is derived from the code here, so a caller cannot send an event with the wrong
    // delivery mode.
    client.raiseEvent(code, content, isReliableEvent(code));
    return true;
}

bool countReadyToPlay(GameManager& gm, const platform::EventContent& content) {
    // Only the content's type is checked; the ready count grows by one whatever number was sent.
    if (!parseReadyToPlay(content)) {
        return false;
    }
    gm.countReady(1);
    return true;
}

}  // namespace ludo
