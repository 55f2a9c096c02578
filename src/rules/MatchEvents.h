#pragma once
// The events of a match as they travel between the phones of a room (and past the referee): one
// table that encodes, parses, checks and applies each of them, a move carried as a value.
//
// Contents (fields joined by ";", read by position, extra fields ignored, nothing escaped):
//   DiceRoll 50        "value;seat"                  sent unreliably
//   PawnMove 51        "pawn;seat;die"
//   PawnRemove 52      "seat;pawn"
//   NextPlayerTurn 172 the sender's seat, an integer
//   SendChatMessage 175       "phrase;userId"   split at the last ";" (a phrase may hold one)
//   SendChatEmojiMessage 176  "index;userId"    split at the last ";"
//   AddFriend 177      "senderId;senderName;addedUserId"
//   FinishedGame 178   "userId"
// Parsing never throws: a content of the wrong type, with too few fields or with a number field
// that is not a number gives no event.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "rules/Pawns.h"

namespace ludo::rules {

// The same type as the realtime client's event content: nothing, an integer or a text.
using EventContent = std::variant<std::monostate, std::int32_t, std::string>;

enum class EventCode : int {
    DiceRoll = 50,
    PawnMove = 51,
    PawnRemove = 52,
    NextPlayerTurn = 172,
    SendChatMessage = 175,
    SendChatEmojiMessage = 176,
    AddFriend = 177,
    FinishedGame = 178,
};

struct DiceRollEvent {
    int seat = 0;
    int value = 0;
    friend bool operator==(const DiceRollEvent&, const DiceRollEvent&) = default;
};
struct PawnMoveEvent {
    Move move;
    friend bool operator==(const PawnMoveEvent&, const PawnMoveEvent&) = default;
};
struct PawnRemoveEvent {
    int seat = 0;
    int pawn = 0;
    friend bool operator==(const PawnRemoveEvent&, const PawnRemoveEvent&) = default;
};
struct NextPlayerTurnEvent {
    std::int32_t seat = 0;
    friend bool operator==(const NextPlayerTurnEvent&, const NextPlayerTurnEvent&) = default;
};
struct FinishedGameEvent {
    std::string userId;
    friend bool operator==(const FinishedGameEvent&, const FinishedGameEvent&) = default;
};
struct ChatMessageEvent {
    std::string phrase;
    std::string userId;
    friend bool operator==(const ChatMessageEvent&, const ChatMessageEvent&) = default;
};
struct ChatEmojiEvent {
    std::int32_t emojiIndex = 0;
    std::string userId;
    friend bool operator==(const ChatEmojiEvent&, const ChatEmojiEvent&) = default;
};
struct AddFriendEvent {
    std::string senderId;
    std::string senderName;
    std::string addedUserId;
    friend bool operator==(const AddFriendEvent&, const AddFriendEvent&) = default;
};

using MatchEvent =
    std::variant<DiceRollEvent, PawnMoveEvent, PawnRemoveEvent, NextPlayerTurnEvent,
                 FinishedGameEvent, ChatMessageEvent, ChatEmojiEvent, AddFriendEvent>;

struct EncodedEvent {
    int code = 0;
    EventContent content;
    bool reliable = true;
};

EventCode codeOf(const MatchEvent& event);
const char* nameOf(EventCode code);
bool isMatchEventCode(int code);
// Reliable and sequenced for every event but DiceRoll.
constexpr bool isReliableEvent(int code) {
    return code != static_cast<int>(EventCode::DiceRoll);
}
// The board's events: a roll, a move, a pawn sent home.
constexpr bool isBoardEventCode(int code) {
    return code >= static_cast<int>(EventCode::DiceRoll) &&
           code <= static_cast<int>(EventCode::PawnRemove);
}

EncodedEvent encode(const MatchEvent& event);
std::optional<MatchEvent> parse(int code, const EventContent& content);

// Whether the numbers of an event name a seat of the match, a pawn and a die value.
enum class EventCheck { Ok, NoSuchSeat, NoSuchPawn, NotADieValue };
const char* toString(EventCheck check);
EventCheck check(const MatchEvent& event, int seatCount);

// One operation per event; an event reaches exactly one of them through apply().
class MatchEventSink {
public:
    virtual ~MatchEventSink() = default;
    virtual void onDiceRoll(const DiceRollEvent& /*event*/) {}
    virtual void onPawnMove(const PawnMoveEvent& /*event*/) {}
    virtual void onPawnRemove(const PawnRemoveEvent& /*event*/) {}
    virtual void onNextPlayerTurn(const NextPlayerTurnEvent& /*event*/) {}
    virtual void onFinishedGame(const FinishedGameEvent& /*event*/) {}
    virtual void onChatMessage(const ChatMessageEvent& /*event*/) {}
    virtual void onChatEmoji(const ChatEmojiEvent& /*event*/) {}
    virtual void onAddFriend(const AddFriendEvent& /*event*/) {}
};
void apply(const MatchEvent& event, MatchEventSink& sink);

// A board event's number field: decimal digits with an optional "-", nothing else.
std::optional<int> readDecimal(std::string_view field);

}  // namespace ludo::rules
