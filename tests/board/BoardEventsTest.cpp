/*
 * Checks the text form of board events: the encoders join an event's integers with semicolons in
 * field order, and the parsers return an optional that stays empty when a listed field is missing
 * or malformed.
 */
#include <gtest/gtest.h>

#include "online/BoardEvents.h"

using namespace ludo::online;

TEST(BoardEvents, EncodeInTheirFieldOrder) {
    EXPECT_EQ(encodeDiceRoll({6, 2}), "6;2");
    EXPECT_EQ(encodePawnMove({2, 1, 6}), "2;1;6");
    EXPECT_EQ(encodePawnRemove({2, 1}), "2;1");
    EXPECT_EQ(parsePawnMove(encodePawnMove({3, 0, 5})), (PawnMoveEvent{3, 0, 5}));
    EXPECT_EQ(parsePawnRemove("2;1"), (PawnRemoveEvent{2, 1}));
    EXPECT_EQ(parseDiceRoll("4;3"), (DiceRollEvent{4, 3}));
}

TEST(BoardEvents, ParsingReadsListedFieldsAndRefusesAnythingElse) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Fields after the listed ones are ignored, but a listed field must be a complete integer: a
    // minus sign is accepted, while a plus sign, a leading space, a trailing letter or a value too
    // large for int is refused.
    const Case cases[] = {
        {"1;2;3", true},    {"1;2;3;extra", true}, {"-1;2;3", true},  {"1;2", false},
        {"", false},        {";;", false},         {"1;;3", false},   {"a;2;3", false},
        {"1;2;3x", false},  {" 1;2;3", false},     {"+1;2;3", false}, {"99999999999;1;1", false},
        {"1.5;2;3", false}, {"1;2;", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsePawnMove(c.text).has_value(), c.ok) << '"' << c.text << '"';
    }
    EXPECT_FALSE(parseDiceRoll("6").has_value());
    EXPECT_FALSE(parsePawnRemove("x;1").has_value());
    EXPECT_EQ(parseDiceRoll("6;1;junk"), (DiceRollEvent{6, 1}));
}
