// The room service keeps what its referee accepted: a match raised by two players over the room
// logic is handed to the match log with its seats' accounts, the accepted events only, the
// player who left and the result.

#include <gtest/gtest.h>

#include "HonestMatch.h"
#include "core/AuthToken.h"
#include "realtime/LoopbackHub.h"

namespace ludo::test {
namespace {

using nlohmann::json;

// Plays one short two-player match over an in-process hub and compares the record left in the sink
// with what was played. The clients speak JSON ops through send(): player() connects an Inbox and
// says hello with a token minted from the same secret the hub's options hold, then the test
// creates a room, joins, raises and leaves. The hub hands finished matches to sink_, which the
// fixture shares with it, and replies land in the Inbox of their session. The suite runs once per
// referee mode; with the referee off the sink must stay empty.
constexpr const char* kSecret = "match-log-test-secret-0123456789ab";
constexpr const char* kApp = "app-under-test";

struct Inbox {
    realtime::SessionId id = 0;
    std::vector<json> received;
};

class RoomMatchLog : public ::testing::TestWithParam<server::RefereeMode> {
protected:
    static realtime::RoomServiceOptions options(std::shared_ptr<KeptMatches> sink) {
        realtime::RoomServiceOptions o;
        o.secret = kSecret;
        o.appId = kApp;
        // The clock stands still at 1000, below the 2000 that player() mints into its tokens, so
        // the outcome does not depend on the real time.
        o.unixNow = [] { return std::int64_t{1000}; };
        o.limits.referee = GetParam();
        o.matchLog = std::move(sink);
        return o;
    }
    Inbox& player(const std::string& user) {
        // The hub's callback keeps the bare pointer, so the Inbox lives on the heap: growing
        // inboxes_ moves the owning pointers but not the Inbox itself.
        auto inbox = std::make_unique<Inbox>();
        Inbox* raw = inbox.get();
        raw->id = hub_.connect(
            {[raw](const std::string& text) { raw->received.push_back(json::parse(text)); },
             [](const std::string&) {}});
        inboxes_.push_back(std::move(inbox));
        send(*raw, {{"op", "hello"},
                    {"v", 1},
                    {"appId", kApp},
                    {"userId", user},  // the name the seats are ordered by, as the phones send it
                    {"params",
                     {{"username", user},
                      {"Token", server::mintAuthToken(kSecret, {user, kApp, 2000})}}}});
        return *raw;
    }
    void send(Inbox& inbox, const json& message) { hub_.send(inbox.id, message.dump()); }
    void raise(Inbox& inbox, int code, const json& content) {
        send(inbox, {{"op", "raise"}, {"code", code}, {"content", content}});
    }

    std::shared_ptr<KeptMatches> sink_ = std::make_shared<KeptMatches>();
    // Declared after sink_, because members are built in this order and options() needs the sink
    // to exist already.
    realtime::LoopbackHub hub_{options(sink_)};
    std::vector<std::unique_ptr<Inbox>> inboxes_;
};

TEST_P(RoomMatchLog, TheAcceptedEventsTheLeaverAndTheResultAreKept) {
    Inbox& ana = player("aaaa");
    Inbox& ben = player("bbbb");
    send(ana,
         {{"op", "createRoom"},
          {"name", "kept-room"},
          {"options", {{"maxPlayers", 2}, {"props", {{"m", "ClassicTwoPlayer500"}, {"fp", 0}}}}}});
    send(ben, {{"op", "joinRoom"}, {"name", "kept-room"}});
    send(ana, {{"op", "raise"}, {"code", 174}});
    raise(ben, 50, "0;1");  // out of turn: refused
    raise(ana, 50, "6;0");  // a value of its own: refused while the server draws the dice
    raise(ana, 50, "0;0");  // the server draws it
    std::string drawn;      // what the server relayed, "V;0"
    for (const json& message : ana.received) {
        if (message.value("op", "") == "event" && message.value("code", 0) == 50) {
            drawn = message.value("content", "");
        }
    }
    // The server's draw is not known here, so both courses are handled: after "6;0" a move follows
    // and is expected in the record, while after "3;0", say, the record goes from the roll
    // straight to code 175.
    const bool six = drawn == "6;0";
    if (six) {
        raise(ana, 51, "1;0;5");  // not the drawn value: refused
        raise(ana, 51, "0;0;6");  // accepted
    }
    raise(ana, 175, "Good luck;aaaa");
    send(ben, {{"op", "leaveRoom"}});

    if (GetParam() == server::RefereeMode::Off) {
        EXPECT_TRUE(sink_->kept.empty()) << "no referee, nothing kept";
        return;
    }
    ASSERT_EQ(sink_->kept.size(), 1U) << "kept once, when ben's leaving decided it";
    const server::MatchRecord& match = sink_->kept.front();
    EXPECT_EQ(match.room, "kept-room");
    // The room was created with "ClassicTwoPlayer500"; the record holds it split into the mode and
    // the fee of 500.
    EXPECT_EQ(match.mode, "Classic");
    EXPECT_EQ(match.fee, 500);
    ASSERT_EQ(match.seats.size(), 2U);
    // player() uses one string as user id, as username and in the token, hence the three equal
    // texts in a seat.
    EXPECT_EQ(match.seats[0], (server::MatchSeat{"aaaa", "aaaa", "aaaa", false}));
    EXPECT_EQ(match.seats[1], (server::MatchSeat{"bbbb", "bbbb", "bbbb", false}));
    std::vector<std::pair<int, server::MatchEventContent>> events;
    for (const auto& event : match.events) {
        // -1 marks a leaving, whatever its code field holds, so that the whole course of the match
        // fits one list of pairs.
        events.emplace_back(event.left ? -1 : event.code, event.content);
    }
    ASSERT_FALSE(drawn.empty()) << "the drawn roll reached the roller";
    std::vector<std::pair<int, server::MatchEventContent>> expected{{50, drawn}};
    if (six) {
        expected.emplace_back(51, std::string("0;0;6"));
    }
    expected.emplace_back(175, std::string("Good luck;aaaa"));
    expected.emplace_back(-1, std::monostate{});
    EXPECT_EQ(events, expected);
    EXPECT_EQ(match.seedHex.size(), 64U) << "the dice's seed is kept with the match";
    EXPECT_EQ(match.commitmentHex.size(), 64U);
    EXPECT_EQ(match.events.back().seat, 1);
    EXPECT_EQ(match.leavers, std::vector<int>{1});
    // Leaving ends a match of two, so ana in seat 0 is the sole finisher and ben appears as a
    // leaver only.
    EXPECT_EQ(match.finishingOrder, std::vector<int>{0});
    EXPECT_TRUE(match.finished);
}

INSTANTIATE_TEST_SUITE_P(Referee, RoomMatchLog,
                         ::testing::Values(server::RefereeMode::Observe,
                                           server::RefereeMode::Enforce, server::RefereeMode::Off),
                         [](const ::testing::TestParamInfo<server::RefereeMode>& mode) {
                             // GoogleTest appends this to the test's name, so the results must be
                             // unique and made of letters and digits.
                             return mode.param == server::RefereeMode::Off       ? "Off"
                                    : mode.param == server::RefereeMode::Enforce ? "Enforce"
                                                                                 : "Observe";
                         });

}  // namespace
}  // namespace ludo::test
