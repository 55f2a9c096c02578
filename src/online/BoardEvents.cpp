/*
 * Translates between the board's own event structs and the match events of the rules, so the text
 * format itself is defined in one place. Encoding builds the rules event and takes its string
 * content; parsing runs the rules parser with the expected event code and copies the fields back.
 * The two sides order their fields differently, so each conversion has to be matched by meaning.
 */
#include "online/BoardEvents.h"

#include "rules/MatchEvents.h"

namespace ludo::online {

namespace {

std::string textOf(const rules::MatchEvent& event) {
    // std::get throws if the encoded content is not a string, so this suits only events encoded as
    // text.
    return std::get<std::string>(rules::encode(event).content);
}

template <class Event>
const Event* parsed(const std::optional<rules::MatchEvent>& event) {
    // Gives null both for a failed parse and for another event type; the pointer is valid only
    // while the caller's optional lives.
    return event ? std::get_if<Event>(&*event) : nullptr;
}

rules::EventContent contentOf(std::string_view text) {
    return std::string(text);
}

}  // namespace

std::string encodeDiceRoll(const DiceRollEvent& event) {
    return textOf(rules::DiceRollEvent{event.playerIndex, event.value});
}

std::string encodePawnMove(const PawnMoveEvent& event) {
    return textOf(rules::PawnMoveEvent{rules::Move{event.playerIndex, event.pawn, event.steps}});
}

std::string encodePawnRemove(const PawnRemoveEvent& event) {
    return textOf(rules::PawnRemoveEvent{event.playerIndex, event.pawn});
}

std::optional<DiceRollEvent> parseDiceRoll(std::string_view text) {
    const auto event = rules::parse(static_cast<int>(rules::EventCode::DiceRoll), contentOf(text));
    if (const auto* roll = parsed<rules::DiceRollEvent>(event)) {
        return DiceRollEvent{roll->value, roll->seat};
    }
    return std::nullopt;
}

std::optional<PawnMoveEvent> parsePawnMove(std::string_view text) {
    const auto event = rules::parse(static_cast<int>(rules::EventCode::PawnMove), contentOf(text));
    if (const auto* move = parsed<rules::PawnMoveEvent>(event)) {
        // The text "2;1;6" gives pawn 2, seat 1 and die 6, returned as pawn, playerIndex and
        // steps.
        return PawnMoveEvent{move->move.pawn, move->move.seat, move->move.die};
    }
    return std::nullopt;
}

std::optional<PawnRemoveEvent> parsePawnRemove(std::string_view text) {
    const auto event =
        rules::parse(static_cast<int>(rules::EventCode::PawnRemove), contentOf(text));
    if (const auto* remove = parsed<rules::PawnRemoveEvent>(event)) {
        return PawnRemoveEvent{remove->seat, remove->pawn};
    }
    return std::nullopt;
}

}  // namespace ludo::online
