// A match kept by the room's referee, written as a file, read back and replayed by the rules:
// honest matches replay to their finishing order, damaged files and broken events are refused.

#include <gtest/gtest.h>

#include "HonestMatch.h"
#include "server/matchlog/MatchFile.h"
#include "server/matchlog/MatchReplay.h"

namespace ludo::test {
namespace {

using nlohmann::json;
using server::MatchRecord;

// The room's name for the match carries the mode and the fee: "ClassicTwoPlayer500" is kept as
// mode "Classic" with fee 500. With "fp" at 1, ben's seat 1 makes the first roll.
HonestTable twoClassic(std::uint32_t seed) {
    return HonestTable{json{{"m", "ClassicTwoPlayer500"}, {"fp", 1}}, {"ana", "ben"}, seed};
}

// Two humans at a table for four leave two seats to bots. Their dice and delays come from the same
// seed as the humans' dice, so one number fixes the whole match.
HonestTable fourQuickWithBots(std::uint32_t seed) {
    return HonestTable{json{{"m", "QuickFourPlayer1000"}, {"bt", botSchedule(seed)}, {"fp", 2}},
                       {"ana", "ben"},
                       seed};
}

// A private room gives fee and mode separately, as "pc" and "md", where the other tables pack them
// into "m".
HonestTable twoMaster(std::uint32_t seed) {
    return HonestTable{json{{"pc", 250}, {"md", "Master"}}, {"ana", "ben"}, seed};
}

MatchRecord keptMatch(const HonestTable& table) {
    auto sink = std::make_shared<KeptMatches>();
    // The referee is held here although nothing uses it: it is still alive when the sink is
    // checked, so the record must have come from the match being decided and not from the
    // referee's end.
    auto referee = playHonestly(table, sink);
    EXPECT_EQ(sink->kept.size(), 1U) << "a decided match is kept at once, once";
    // An empty record lets the caller fail on its own expectations, where `front()` of an empty
    // vector would be undefined behaviour.
    return sink->kept.empty() ? MatchRecord{} : sink->kept.front();
}

TEST(MatchReplay, HonestMatchesAreKeptWholeAndReplayToTheirFinishingOrder) {
    struct Case {
        const char* what;
        HonestTable table;
        const char* mode;
        std::int64_t fee;
        std::size_t seats;
    };
    // Covers each mode, both table sizes and both ways of naming a room. The second Classic seed
    // gives other dice under the same rules.
    const Case cases[] = {
        {"two seats, Classic", twoClassic(7), "Classic", 500, 2},
        {"two seats, Classic, another seed", twoClassic(8), "Classic", 500, 2},
        {"four seats, Quick, two bots", fourQuickWithBots(3), "Quick", 1000, 4},
        {"private room, Master", twoMaster(5), "Master", 250, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MatchRecord match = keptMatch(c.table);
        EXPECT_EQ(match.matchId.size(), 32U);
        EXPECT_EQ(match.room, "room-1");
        EXPECT_EQ(match.mode, c.mode);
        EXPECT_EQ(match.fee, c.fee);
        ASSERT_EQ(match.seats.size(), c.seats);
        EXPECT_TRUE(match.finished);
        EXPECT_EQ(match.finishingOrder.size(), c.seats);
        EXPECT_GT(match.events.size(), 20U);
        // Event times count in milliseconds from `startedAt`, so the last one added to the start
        // may not pass the end.
        EXPECT_GE(match.endedAt, match.startedAt + match.events.back().atMs);
        for (const auto& seat : match.seats) {
            EXPECT_EQ(seat.bot, seat.seatId.starts_with("_BOT")) << seat.seatId;
            // `playHonestly` registers each human as "acct-" plus the seat's id; a bot has no
            // account.
            EXPECT_EQ(seat.accountId, seat.bot ? "" : "acct-" + seat.seatId);
        }

        const auto read = matchlog::readMatchJson(matchlog::toJson(match));
        ASSERT_TRUE(read.match) << read.error;
        EXPECT_EQ(*read.match, match) << "the file holds the whole record";
        // The replay runs on the record that was read back, so an error in writing or reading the
        // file would show here as well.
        matchlog::MatchReplay replay(*read.match);
        ASSERT_TRUE(replay.playToEnd()) << replay.error();
        EXPECT_EQ(replay.referee().finishingOrder(), match.finishingOrder);
        EXPECT_TRUE(replay.referee().over());
    }
}

TEST(MatchReplay, APlayerWhoLeavesAndAnUndecidedMatchReplayAsKept) {
    {
        SCOPED_TRACE("ben leaves a two-seat match: ana wins");
        HonestTable table = twoClassic(11);
        // ben leaves once 12 events are counted, long before the pawns are home, so the leaving
        // itself decides the match. That is why it must be the last event kept.
        table.leaveAfter = 12;
        table.leaver = 1;
        const MatchRecord match = keptMatch(table);
        ASSERT_EQ(match.leavers.size(), 1U);
        EXPECT_EQ(match.seats[static_cast<std::size_t>(match.leavers[0])].seatId, "ben");
        EXPECT_TRUE(match.events.back().left);
        EXPECT_TRUE(match.finished);
        matchlog::MatchReplay replay(match);
        ASSERT_TRUE(replay.playToEnd()) << replay.error();
        EXPECT_EQ(replay.referee().finishingOrder(), match.finishingOrder);
    }
    {
        SCOPED_TRACE("the room goes away mid-match");
        auto sink = std::make_shared<KeptMatches>();
        {
            // Play stops after about six events. When the block ends the referee is destroyed, and
            // only then does it hand over the undecided match, which is why the sink is checked
            // once inside the block and once after it.
            auto referee = playHonestly(fourQuickWithBots(4), sink, 6);
            EXPECT_TRUE(sink->kept.empty()) << "nothing is kept while the match goes on";
        }
        ASSERT_EQ(sink->kept.size(), 1U);
        const MatchRecord& match = sink->kept.front();
        EXPECT_FALSE(match.finished);
        matchlog::MatchReplay replay(match);
        // An unfinished match replays without an error: reaching the end of its events is enough,
        // and the match need not be over.
        EXPECT_TRUE(replay.playToEnd()) << replay.error();
        EXPECT_EQ(replay.referee().finishingOrder(), match.finishingOrder);
    }
}

TEST(MatchReplay, ARoomThatChatsOnKeepsItsFirstThousandLinesAndEveryBoardEvent) {
    auto sink = std::make_shared<KeptMatches>();
    {
        const HonestTable table = twoClassic(2);
        auto referee = realtime::RoomReferee::forMatch(table.props, table.humans, 0);
        ASSERT_TRUE(referee);
        referee->keepIn(sink, "chatty", table.props, {{"ana", "a"}, {"ben", "b"}}, 0);
        for (int i = 0; i < 1200; ++i) {
            EXPECT_TRUE(
                referee->judge("ana", 175, "line " + std::to_string(i) + ";ana", i).accepted());
        }
        // ben moves first ("fp" 1): his roll comes after all that talk and is kept
        EXPECT_TRUE(referee->judge("ben", 50, "3;1", 1300).accepted());
    }
    ASSERT_EQ(sink->kept.size(), 1U);
    const MatchRecord& match = sink->kept.front();
    // 1000 chat lines and ben's roll. The roll is last although 200 dropped lines came before it.
    ASSERT_EQ(match.events.size(), 1001U);
    EXPECT_EQ(match.events[999].content, server::MatchEventContent(std::string("line 999;ana")));
    EXPECT_EQ(match.events.back().code, 50);
    matchlog::MatchReplay replay(match);
    EXPECT_TRUE(replay.playToEnd()) << replay.error();
}

TEST(MatchReplay, ReplayStepsOneEventAtATimeAndStartsAgain) {
    const MatchRecord match = keptMatch(twoClassic(9));
    matchlog::MatchReplay replay(match);
    EXPECT_EQ(replay.lastEvent(), nullptr);
    ASSERT_TRUE(replay.step());
    ASSERT_TRUE(replay.step());
    EXPECT_EQ(replay.position(), 2U);
    // The position counts the events already played, so after two steps the last one is at index
    // 1. Before the first step there is none, and the pointer is null.
    EXPECT_EQ(*replay.lastEvent(), match.events[1]);
    EXPECT_FALSE(replay.referee().over());
    ASSERT_TRUE(replay.playToEnd());
    EXPECT_TRUE(replay.atEnd());
    EXPECT_FALSE(replay.step()) << "nothing after the end";
    replay.restart();
    // Starting again must also reset the rules' own state, not just the position, or the finishing
    // order of the first run would remain.
    EXPECT_EQ(replay.position(), 0U);
    EXPECT_TRUE(replay.referee().finishingOrder().empty());
}

// The first roll that a move follows.
std::size_t firstRollWithAMove(const MatchRecord& match) {
    // Written as `i + 1 < size()` because `size() - 1` would wrap round to a huge number for a
    // match without events.
    for (std::size_t i = 0; i + 1 < match.events.size(); ++i) {
        if (match.events[i].code == 50 && match.events[i + 1].code == 51) {
            return i;
        }
    }
    return 0;
}

TEST(MatchReplay, DamagedFilesAreRefusedNamingWhatIsWrong) {
    const MatchRecord match = keptMatch(twoClassic(21));
    const json good = json::parse(matchlog::toJson(match));
    // The move after this roll names the die value it uses. Changing the roll or dropping the move
    // is therefore sure to contradict what follows.
    const std::size_t roll = firstRollWithAMove(match);
    struct Case {
        const char* what;
        std::function<std::string()> text;
        const char* error;
    };
    // Wraps an edit of the JSON as a function that is run later, in the loop. It holds its own
    // copies because `edit` is gone once this call returns, and it edits a fresh copy each time so
    // that the cases do not add up.
    auto edited = [&](std::function<void(json&)> edit) {
        return [good, edit] {
            json copy = good;
            edit(copy);
            return copy.dump();
        };
    };
    // These files must already fail on reading, and the message has to say where: which event,
    // which key or which part. A roll and its move are judged at the same moment, so equal times
    // are in order; the case of events out of order goes one millisecond below its predecessor for
    // that reason.
    const Case cases[] = {
        {"cut short",
         [&] {
             const auto t = good.dump();
             return t.substr(0, t.size() / 2);
         },
         "not whole JSON"},
        {"empty", [] { return std::string(); }, "not whole JSON"},
        {"not a match", [] { return std::string(R"({"format":"other"})"); }, "no kept match"},
        {"a newer version", edited([](json& j) { j["version"] = 2; }), "version"},
        {"no seats", edited([](json& j) { j["seats"] = json::array(); }), "seats"},
        {"an event of a seat the match has not",
         edited([](json& j) { j["events"][0]["seat"] = 5; }), "event 0"},
        {"an event without its time", edited([](json& j) { j["events"][1].erase("t"); }),
         "event 1 has no \"t\""},
        {"events out of order",
         edited([](json& j) { j["events"][3]["t"] = j["events"][2]["t"].get<int>() - 1; }),
         "event 3 comes before"},
        {"a content that is no event content",
         edited([](json& j) { j["events"][0]["content"] = 1.5; }), "content"},
        {"a place given twice", edited([](json& j) {
             j["result"]["finishingOrder"] = {0, 0};
         }),
         "twice"},
        {"an unknown mode", edited([](json& j) { j["mode"] = "Speed"; }), "mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = matchlog::readMatchJson(c.text());
        EXPECT_FALSE(read.match);
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }

    struct Broken {
        const char* what;
        std::function<void(MatchRecord&)> edit;
        const char* error;
    };
    // These records are well formed, so reading accepts them and only playing them through can
    // find the fault. The first three contradict the rules at some event. The last two play
    // without a wrong event, but their outcome differs from the finishing order in the file.
    const Broken broken[] = {
        {"a roll's value changed",
         [roll](MatchRecord& m) {
             // The content starts with the die as a single digit, so "3;1" becomes "4;1". A 6
             // becomes 5, which keeps the changed roll a possible one that only the following move
             // gives away.
             const std::string content = std::get<std::string>(m.events[roll].content);
             const int value = content[0] - '0';
             m.events[roll].content =
                 std::to_string(value == 6 ? 5 : value + 1) + content.substr(1);
         },
         "breaks the rules"},
        {"a move left out",
         [roll](MatchRecord& m) {
             // The move stands directly after the roll, hence the added 1. The next event then
             // meets a player who has rolled and not yet moved.
             m.events.erase(m.events.begin() + static_cast<std::ptrdiff_t>(roll) + 1);
         },
         "breaks the rules"},
        {"the other seat's event", [](MatchRecord& m) { m.events[0].seat = 1 - m.events[0].seat; },
         "event 0"},
        {"the places swapped",
         [](MatchRecord& m) { std::swap(m.finishingOrder[0], m.finishingOrder[1]); },
         "the file says"},
        {"the last events lost", [](MatchRecord& m) { m.events.resize(m.events.size() / 2); },
         "the file says"},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.what);
        MatchRecord copy = match;
        b.edit(copy);
        const auto read = matchlog::readMatchJson(matchlog::toJson(copy));
        // Reading has to succeed here, otherwise the refusal would come from the file's form and
        // the replay would not be tested at all.
        ASSERT_TRUE(read.match) << read.error << ": well formed, it reads";
        matchlog::MatchReplay replay(*read.match);
        EXPECT_FALSE(replay.playToEnd());
        EXPECT_NE(replay.error().find(b.error), std::string::npos) << replay.error();
    }
}

}  // namespace
}  // namespace ludo::test
