/*
 * Checks what phones send each other in a room: the event codes, the contents, and the way an
 * event is raised. A content holds nothing, a number or text; an encoder builds it, and the
 * matching parser returns an empty optional when the type or the shape is wrong. Text contents are
 * fields joined by semicolons, so the splitting helpers decide what happens to a semicolon inside
 * a name or a phrase. Raising is tested against a client that records what it is given.
 */
#include "online/RoomEvents.h"

#include <gtest/gtest.h>

#include <vector>

#include "state/Enums.h"
#include "support/RecordingRealtimeClient.h"

using namespace ludo;
using platform::EventContent;

namespace {

using RaiseRecorder = test::RecordingRealtimeClient;

// Converts through std::string so that the content clearly holds text and not another alternative.
EventContent text(const char* value) {
    return std::string(value);
}

}  // namespace

// The numbers are written out because phones must agree on them; reordering the enum would
// otherwise go unnoticed.
TEST(EnumRoomlink, CodesAreFixed) {
    EXPECT_EQ(eventCode(EnumRoomlink::BeginPrivateGame), 171);
    EXPECT_EQ(eventCode(EnumRoomlink::NextPlayerTurn), 172);
    EXPECT_EQ(eventCode(EnumRoomlink::StartWithBots), 173);
    EXPECT_EQ(eventCode(EnumRoomlink::StartGame), 174);
    EXPECT_EQ(eventCode(EnumRoomlink::SendChatMessage), 175);
    EXPECT_EQ(eventCode(EnumRoomlink::SendChatEmojiMessage), 176);
    EXPECT_EQ(eventCode(EnumRoomlink::AddFriend), 177);
    EXPECT_EQ(eventCode(EnumRoomlink::FinishedGame), 178);
    EXPECT_EQ(eventCode(EnumRoomlink::ReadyToPlay), 179);
    EXPECT_EQ(kFriendAddedFromMenuEventCode, 192);
    EXPECT_EQ(kOwnerGameSceneStartedEventCode, 198);
    EXPECT_EQ(roomlinkEventFromCode(177), EnumRoomlink::AddFriend);
    // 170 and 180 are the neighbours of the range 171 to 179. 192 and 198 are events too, but they
    // are separate constants, so a receiver has to compare them itself.
    for (int code : {50, 170, 180, 192, 198, 255}) {
        EXPECT_FALSE(roomlinkEventFromCode(code).has_value()) << code;
    }
}

TEST(RoomEvents, ContentsRoundTrip) {
    // An empty optional does not equal a value, so these comparisons also prove that parsing
    // succeeded.
    EXPECT_EQ(parseNextPlayerTurn(encodeNextPlayerTurn(3)), 3);
    EXPECT_EQ(parseReadyToPlay(encodeReadyToPlay()), 0);
    // This content and the empty one are compared directly with what goes out.
    EXPECT_EQ(encodeFriendAddedFromMenu(), EventContent(std::int32_t{1}));
    EXPECT_EQ(noEventContent(), EventContent(std::monostate{}));
    EXPECT_EQ(parseFinishedGame(encodeFinishedGame("0123456789ABCDEF")), "0123456789ABCDEF");
    EXPECT_EQ(encodeChatEmojiMessage(17, "A1"), text("17;A1"));
    EXPECT_EQ(parseChatEmojiMessage(text("17;A1")), (ChatEmojiContent{17, "A1"}));
    EXPECT_EQ(encodeAddFriend("A1", "Ann", "B2"), text("A1;Ann;B2"));
    EXPECT_EQ(parseAddFriend(text("A1;Ann;B2")), (AddFriendContent{"A1", "Ann", "B2"}));
}

// A phrase may contain separators but an id may not, so the last separator is the boundary. ";D"
// from A1 travels as ";D;A1" and splits into ";D" and "A1"; an empty phrase travels as ";A1".
TEST(RoomEvents, ChatSplitsAtTheLastSeparator) {
    struct Case {
        const char* phrase;
        const char* id;
    };
    for (const Case& c :
         {Case{"Well played", "A1"}, Case{";D", "A1"}, Case{"a;b;c", "_BOT2"}, Case{"", "A1"}}) {
        const EventContent sent = encodeChatMessage(c.phrase, c.id);
        EXPECT_EQ(parseChatMessage(sent), (ChatMessageContent{c.phrase, c.id})) << c.phrase;
    }
    EXPECT_EQ(parseChatMessage(text(";D;A1")), (ChatMessageContent{";D", "A1"}));
    EXPECT_EQ(parseChatEmojiMessage(text("5;x;A1")), std::nullopt);  // "5;x" is no index
}

TEST(RoomEvents, NameWithSeparatorShiftsTheAddFriendFields) {
    // The text becomes "A1;Jo;Jo;B2". Fields are taken by position, so the second "Jo" lands in
    // addedUserId and "B2" is dropped as an extra field.
    const EventContent sent = encodeAddFriend("A1", "Jo;Jo", "B2");
    auto received = parseAddFriend(sent);
    // Fatal, because the lines below dereference the result.
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->senderId, "A1");
    EXPECT_EQ(received->senderName, "Jo");
    EXPECT_NE(received->addedUserId, "B2");  // so no dialog opens on B2's phone
    // Extra fields are ignored.
    EXPECT_EQ(parseAddFriend(text("A1;Ann;B2;extra")), (AddFriendContent{"A1", "Ann", "B2"}));
}

// Parsers do not convert between types: a number event refuses the text "2", and text events
// refuse a number.
TEST(RoomEvents, MalformedContentsGiveNothing) {
    const EventContent none = std::monostate{};
    const EventContent number = std::int32_t{4};
    EXPECT_FALSE(parseNextPlayerTurn(text("2")).has_value());
    EXPECT_FALSE(parseNextPlayerTurn(none).has_value());
    EXPECT_FALSE(parseReadyToPlay(text("0")).has_value());
    EXPECT_FALSE(parseChatMessage(number).has_value());
    EXPECT_FALSE(parseChatMessage(text("no separator")).has_value());
    EXPECT_FALSE(parseChatEmojiMessage(none).has_value());
    EXPECT_FALSE(parseChatEmojiMessage(text("A1")).has_value());
    // The index must be a whole number that fills its field: letters, nothing, a value beyond 32
    // bits and a fraction are refused.
    for (const char* index : {"x;A1", ";A1", "99999999999;A1", "1.5;A1"}) {
        EXPECT_FALSE(parseChatEmojiMessage(text(index)).has_value()) << index;
    }
    // Extra fields are tolerated, but a missing one is not.
    EXPECT_FALSE(parseAddFriend(text("A1;Ann")).has_value());
    EXPECT_FALSE(parseAddFriend(number).has_value());
    EXPECT_FALSE(parseFinishedGame(number).has_value());
}

// The number of fields is one more than the number of separators, so empty text gives one empty
// field and a trailing separator adds one. Callers therefore have to check for empty fields
// themselves. splitAtLast instead reports a missing separator with an empty optional.
TEST(RoomEvents, FieldSplitting) {
    EXPECT_EQ(splitFields("a;;b", ';'), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_EQ(splitFields("", ';'), (std::vector<std::string_view>{""}));
    EXPECT_EQ(splitFields("a;", ';'), (std::vector<std::string_view>{"a", ""}));
    EXPECT_FALSE(splitAtLast("abc", ';').has_value());
}

TEST(RoomEvents, BotIds) {
    EXPECT_EQ(botId(2), "_BOT2");
    EXPECT_TRUE(isBotId("_BOT0"));
    // The marker is found anywhere in the id, and its case matters.
    EXPECT_TRUE(isBotId("x_BOTy"));
    EXPECT_FALSE(isBotId("0123456789ABCDEF"));
    EXPECT_FALSE(isBotId("_bot1"));
}

TEST(RoomEvents, OnlyDiceRollsGoUnreliablyAndNothingLeavesOutsideARoom) {
    RaiseRecorder client;
    EXPECT_TRUE(raiseRoomEvent(client, static_cast<int>(EnumGame::DiceRoll), text("6;1")));
    EXPECT_TRUE(raiseRoomEvent(client, static_cast<int>(EnumGame::PawnMove), text("2;1;6")));
    EXPECT_TRUE(
        raiseRoomEvent(client, eventCode(EnumRoomlink::NextPlayerTurn), encodeNextPlayerTurn(1)));
    EXPECT_TRUE(raiseRoomEvent(client, kOwnerGameSceneStartedEventCode, noEventContent()));
    // Fatal, because the entries are indexed next. They stand in the order raised, so entry 0 is
    // the dice roll.
    ASSERT_EQ(client.raised.size(), 4U);
    EXPECT_FALSE(client.raised[0].reliable);
    EXPECT_TRUE(client.raised[1].reliable);
    EXPECT_TRUE(client.raised[2].reliable);
    EXPECT_TRUE(client.raised[3].reliable);
    // The content reaches the client unchanged, still as a number.
    EXPECT_EQ(client.raised[2].content, EventContent(std::int32_t{1}));

    // Once out of the room, raising reports false, and the count below stays at 4 because the
    // client is not called on to send.
    client.room = false;
    EXPECT_FALSE(raiseRoomEvent(client, eventCode(EnumRoomlink::StartGame), noEventContent()));
    EXPECT_EQ(client.raised.size(), 4U);
}
