/*
 * Turns match events into a code plus content for sending, and back into typed values on arrival.
 * Outgoing, encode() takes the code from codeOf() and writes the fields in the order parseText()
 * reads them. Incoming, parse() filters the code, then takes either the integer or the text path.
 * A parsed event has valid syntax but not necessarily valid numbers, so check() has to compare
 * them with the seat count before they are used on a board; apply() hands an event to its sink
 * method. No state is kept between calls.
 */
#include "rules/MatchEvents.h"

#include <array>
#include <charconv>
#include <system_error>

namespace ludo::rules {

namespace {

// The writers in encode() and the readers below share this character, so both sides change
// together.
constexpr char kSeparator = ';';

// Merges several lambdas into one callable for std::visit. The using line puts the inherited call
// operators into one overload set; without it a call would be ambiguous between the bases.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets the lambdas' unnamed types be deduced, so callers write Overloaded{...} without template
// arguments.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The first N ";"-separated fields as board numbers.
template <std::size_t N>
std::optional<std::array<int, N>> readFields(std::string_view text) {
    // Filled by position: "3;1" with N = 2 gives {3, 1}. One bad field discards the whole result,
    // so a caller never sees a half-filled array.
    std::array<int, N> fields{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < N; ++i) {
        // After the last field `at` is size + 1, so asking for one more ends here: "5" with N = 2
        // reaches at = 2 against a size of 1. An `at` equal to the size still counts as a field,
        // an empty one, which readDecimal() refuses.
        if (at > text.size()) {
            return std::nullopt;
        }
        // find() gives npos for the last field, and the minimum turns that into the end of the
        // text.
        const std::size_t end = std::min(text.find(kSeparator, at), text.size());
        const auto value = readDecimal(text.substr(at, end - at));
        if (!value) {
            return std::nullopt;
        }
        fields[i] = *value;
        at = end + 1;
    }
    return fields;
}

// A number in the usual decimal syntax: surrounding spaces and a leading "+" allowed.
std::optional<std::int32_t> readInt32(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    // from_chars() accepts no leading "+", so it is dropped here. Looking at the next character
    // keeps "+-5" invalid; stripping its plus would let it through as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // Both tests are needed: `ec` catches missing digits and values beyond 32 bits, `ptr` catches
    // leftover characters as in "12x".
    if (ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Everything before the last separator stays together: "hi;there;u1" gives "hi;there" and "u1".
// Both views point into the storage behind `text`, so parseText() copies them into strings for the
// event.
std::optional<std::pair<std::string_view, std::string_view>> splitAtLast(std::string_view text) {
    const auto at = text.rfind(kSeparator);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return std::pair{text.substr(0, at), text.substr(at + 1)};
}

// The fields are copied into the result before the call returns, so temporaries such as a
// std::to_string() result may be passed in the argument list.
std::string joined(std::initializer_list<std::string_view> fields) {
    std::string text;
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) {
            text += kSeparator;
        }
        text += field;
        first = false;
    }
    return text;
}

std::optional<MatchEvent> parseText(EventCode code, std::string_view text) {
    switch (code) {
        case EventCode::DiceRoll:
            if (auto f = readFields<2>(text)) {
                // The text has the value first while the struct has the seat first, hence the
                // swapped indexes: "6;2" becomes seat 2, value 6.
                return DiceRollEvent{(*f)[1], (*f)[0]};
            }
            return std::nullopt;
        case EventCode::PawnMove:
            if (auto f = readFields<3>(text)) {
                // Swapped in the same way: "1;3;5" is pawn 1 of seat 3 with a die of 5.
                return PawnMoveEvent{Move{(*f)[1], (*f)[0], (*f)[2]}};
            }
            return std::nullopt;
        case EventCode::PawnRemove:
            if (auto f = readFields<2>(text)) {
                return PawnRemoveEvent{(*f)[0], (*f)[1]};
            }
            return std::nullopt;
        case EventCode::SendChatMessage:
            if (auto parts = splitAtLast(text)) {
                return ChatMessageEvent{std::string(parts->first), std::string(parts->second)};
            }
            return std::nullopt;
        case EventCode::SendChatEmojiMessage:
            if (auto parts = splitAtLast(text)) {
                // The index is read more leniently than board numbers: " 7" and "+7" pass here,
                // while readDecimal() refuses both.
                if (auto index = readInt32(parts->first)) {
                    return ChatEmojiEvent{*index, std::string(parts->second)};
                }
            }
            return std::nullopt;
        // Text fields may be empty, unlike number fields: "a;b;" gives an event with an empty
        // third field, while "a;b" runs out of text and gives none.
        case EventCode::AddFriend: {
            std::array<std::string_view, 3> fields;
            std::size_t at = 0;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (at > text.size()) {
                    return std::nullopt;
                }
                const std::size_t end = std::min(text.find(kSeparator, at), text.size());
                fields[i] = text.substr(at, end - at);
                at = end + 1;
            }
            return AddFriendEvent{std::string(fields[0]), std::string(fields[1]),
                                  std::string(fields[2])};
        }
        case EventCode::FinishedGame:
            return FinishedGameEvent{std::string(text)};
        // Travels as an integer, so parse() answers it before calling this function.
        case EventCode::NextPlayerTurn:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> readDecimal(std::string_view field) {
    // Eleven characters hold the longest 32-bit value, "-2147483648". Length alone does not bound
    // the number: "99999999999" passes this test and is refused by from_chars() as out of range.
    if (field.empty() || field.size() > 11) {
        return std::nullopt;
    }
    int value = 0;
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc{} || ptr != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

// There is no catch-all lambda, so a type added to MatchEvent fails to compile here until it is
// given a code.
EventCode codeOf(const MatchEvent& event) {
    return std::visit(Overloaded{
                          [](const DiceRollEvent&) { return EventCode::DiceRoll; },
                          [](const PawnMoveEvent&) { return EventCode::PawnMove; },
                          [](const PawnRemoveEvent&) { return EventCode::PawnRemove; },
                          [](const NextPlayerTurnEvent&) { return EventCode::NextPlayerTurn; },
                          [](const FinishedGameEvent&) { return EventCode::FinishedGame; },
                          [](const ChatMessageEvent&) { return EventCode::SendChatMessage; },
                          [](const ChatEmojiEvent&) { return EventCode::SendChatEmojiMessage; },
                          [](const AddFriendEvent&) { return EventCode::AddFriend; },
                      },
                      event);
}

const char* nameOf(EventCode code) {
    switch (code) {
        case EventCode::DiceRoll:
            return "DiceRoll";
        case EventCode::PawnMove:
            return "PawnMove";
        case EventCode::PawnRemove:
            return "PawnRemove";
        case EventCode::NextPlayerTurn:
            return "NextPlayerTurn";
        case EventCode::SendChatMessage:
            return "SendChatMessage";
        case EventCode::SendChatEmojiMessage:
            return "SendChatEmojiMessage";
        case EventCode::AddFriend:
            return "AddFriend";
        case EventCode::FinishedGame:
            return "FinishedGame";
    }
    return "?";
}

// The cast is defined for any int because EventCode has a fixed underlying type. With no default
// case, an unlisted number drops through to false; parse() relies on that before it switches on
// the code.
bool isMatchEventCode(int code) {
    switch (static_cast<EventCode>(code)) {
        case EventCode::DiceRoll:
        case EventCode::PawnMove:
        case EventCode::PawnRemove:
        case EventCode::NextPlayerTurn:
        case EventCode::SendChatMessage:
        case EventCode::SendChatEmojiMessage:
        case EventCode::AddFriend:
        case EventCode::FinishedGame:
            return true;
    }
    return false;
}

EncodedEvent encode(const MatchEvent& event) {
    const int code = static_cast<int>(codeOf(event));
    // The lambdas spell out EventContent because std::visit needs the same return type from all of
    // them. The turn event's seat becomes the integer alternative, the others become text.
    EventContent content = std::visit(
        Overloaded{
            [](const DiceRollEvent& e) -> EventContent {
                return std::to_string(e.value) + kSeparator + std::to_string(e.seat);
            },
            [](const PawnMoveEvent& e) -> EventContent {
                return std::to_string(e.move.pawn) + kSeparator + std::to_string(e.move.seat) +
                       kSeparator + std::to_string(e.move.die);
            },
            [](const PawnRemoveEvent& e) -> EventContent {
                return std::to_string(e.seat) + kSeparator + std::to_string(e.pawn);
            },
            [](const NextPlayerTurnEvent& e) -> EventContent { return e.seat; },
            [](const FinishedGameEvent& e) -> EventContent { return e.userId; },
            [](const ChatMessageEvent& e) -> EventContent {
                return joined({e.phrase, e.userId});
            },
            [](const ChatEmojiEvent& e) -> EventContent {
                return joined({std::to_string(e.emojiIndex), e.userId});
            },
            [](const AddFriendEvent& e) -> EventContent {
                return joined({e.senderId, e.senderName, e.addedUserId});
            },
        },
        event);
    return EncodedEvent{code, std::move(content), isReliableEvent(code)};
}

// The content's type has to match the code: a NextPlayerTurn holding the text "2" gives no event,
// and neither does a DiceRoll holding an integer.
std::optional<MatchEvent> parse(int code, const EventContent& content) {
    if (!isMatchEventCode(code)) {
        return std::nullopt;
    }
    const auto ec = static_cast<EventCode>(code);
    if (ec == EventCode::NextPlayerTurn) {
        if (const auto* seat = std::get_if<std::int32_t>(&content)) {
            return NextPlayerTurnEvent{*seat};
        }
        return std::nullopt;
    }
    const auto* text = std::get_if<std::string>(&content);
    if (text == nullptr) {
        return std::nullopt;
    }
    return parseText(ec, *text);
}

const char* toString(EventCheck check) {
    switch (check) {
        case EventCheck::Ok:
            return "ok";
        case EventCheck::NoSuchSeat:
            return "no such seat";
        case EventCheck::NoSuchPawn:
            return "no such pawn";
        case EventCheck::NotADieValue:
            return "not a die value";
    }
    return "?";
}

// Reports the first failure only, testing seat, then pawn, then die: with seatCount 4, a move of
// pawn 9 for seat 4 gives NoSuchSeat. Events without board numbers reach the generic lambda and
// pass. Ok does not mean that a move is legal on the current board; checkMove() decides that.
EventCheck check(const MatchEvent& event, int seatCount) {
    auto seatOk = [seatCount](int seat) { return seat >= 0 && seat < seatCount; };
    auto pawnOk = [](int pawn) { return pawn >= 0 && pawn < kPawnsPerSeat; };
    return std::visit(Overloaded{
                          [&](const DiceRollEvent& e) {
                              return !seatOk(e.seat)        ? EventCheck::NoSuchSeat
                                     : !isDieValue(e.value) ? EventCheck::NotADieValue
                                                            : EventCheck::Ok;
                          },
                          [&](const PawnMoveEvent& e) {
                              return !seatOk(e.move.seat)      ? EventCheck::NoSuchSeat
                                     : !pawnOk(e.move.pawn)    ? EventCheck::NoSuchPawn
                                     : !isDieValue(e.move.die) ? EventCheck::NotADieValue
                                                               : EventCheck::Ok;
                          },
                          [&](const PawnRemoveEvent& e) {
                              return !seatOk(e.seat)   ? EventCheck::NoSuchSeat
                                     : !pawnOk(e.pawn) ? EventCheck::NoSuchPawn
                                                       : EventCheck::Ok;
                          },
                          [&](const NextPlayerTurnEvent& e) {
                              return seatOk(e.seat) ? EventCheck::Ok : EventCheck::NoSuchSeat;
                          },
                          [](const auto&) { return EventCheck::Ok; },
                      },
                      event);
}

// The sink method runs before this returns and gets a reference to the caller's event, so a sink
// copies whatever it wants to keep. As in codeOf(), a new event type does not compile until it is
// handled.
void apply(const MatchEvent& event, MatchEventSink& sink) {
    std::visit(Overloaded{
                   [&](const DiceRollEvent& e) { sink.onDiceRoll(e); },
                   [&](const PawnMoveEvent& e) { sink.onPawnMove(e); },
                   [&](const PawnRemoveEvent& e) { sink.onPawnRemove(e); },
                   [&](const NextPlayerTurnEvent& e) { sink.onNextPlayerTurn(e); },
                   [&](const FinishedGameEvent& e) { sink.onFinishedGame(e); },
                   [&](const ChatMessageEvent& e) { sink.onChatMessage(e); },
                   [&](const ChatEmojiEvent& e) { sink.onChatEmoji(e); },
                   [&](const AddFriendEvent& e) { sink.onAddFriend(e); },
               },
               event);
}

}  // namespace ludo::rules
