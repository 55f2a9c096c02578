// The server's snapshot of a running match as a phone coming back reads it: every field taken,
// and anything out of range refused whole with the reason, never half a board.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/MatchSnapshot.h"

namespace ludo {
namespace {

// Builds the JSON object for one seat. The pawns and partners arguments are pasted in as raw text,
// so a test can pass an array of the wrong length or with a fraction in it. The id goes in
// unescaped and must not contain a quote.
std::string seatText(const std::string& id, const std::string& pawns = "[0,-1,56,12]",
                     const std::string& partners = "[-1,-1,-1,-1]") {
    return R"({"id":")" + id + R"(","bot":false,"pawns":)" + pawns + R"(,"partners":)" + partners +
           R"(,"leads":[false,false,false,false],"home":1,"canEnterHome":true,"left":false})";
}

// Wraps the seats in a snapshot whose turn is 1, so at least two seats are needed for it to be
// accepted. The rest argument follows the last field directly and has to bring its own leading
// comma. Other tests search this text for exact pieces such as "die":4; if the spelling here
// changes, find returns npos and replace throws.
std::string snapshotText(const std::string& seats, const std::string& rest = {}) {
    return R"({"seats":[)" + seats +
           R"(],"finished":[],"over":false,"turn":1,"rollDue":false,"die":4,"sixes":1,)"
           R"("botCursor":7,"timeLeft":12.5)" +
           rest + "}";
}

TEST(MatchSnapshot, AServersSnapshotIsReadWhole) {
    const std::string text = snapshotText(
        seatText("aaaa") + "," +
        R"({"id":"_BOT1","bot":true,"pawns":[5,5,-1,-1],"partners":[1,0,-1,-1],)"
        R"("leads":[true,false,false,false],"home":0,"canEnterHome":false,"left":false})");
    std::string why;
    const auto snapshot = MatchSnapshot::parse(text, &why);
    ASSERT_TRUE(snapshot) << why;
    ASSERT_EQ(snapshot->seats.size(), 2u);
    EXPECT_EQ(snapshot->seats[0].id, "aaaa");
    // Both ends of the accepted range are here, -1 and 56. The refusals below use -2 and 57, one
    // step past each end.
    EXPECT_EQ(snapshot->seats[0].pawns, (std::array<int, 4>{0, -1, 56, 12}));
    EXPECT_EQ(snapshot->seats[0].home, 1);
    EXPECT_TRUE(snapshot->seats[0].canEnterHome);
    EXPECT_TRUE(snapshot->seats[1].bot);
    // A partner is the index of another pawn of the same seat, or -1 for none: pawns 0 and 1 both
    // stand on square 5 and name each other.
    EXPECT_EQ(snapshot->seats[1].partners, (std::array<int, 4>{1, 0, -1, -1}));
    EXPECT_TRUE(snapshot->seats[1].leads[0]);
    EXPECT_EQ(snapshot->turn, 1);
    EXPECT_FALSE(snapshot->rollDue);
    EXPECT_EQ(snapshot->die, 4);
    EXPECT_EQ(snapshot->sixes, 1);
    EXPECT_EQ(snapshot->botCursor, 7);
    EXPECT_DOUBLE_EQ(snapshot->timeLeft, 12.5);
    EXPECT_EQ(snapshot->seatOf("_BOT1"), 1);
    EXPECT_EQ(snapshot->seatOf("nobody"), -1);
    // Place 0 means not placed yet, as the finished list is empty here.
    EXPECT_EQ(snapshot->placeOf(0), 0);
}

TEST(MatchSnapshot, AFinishingOrderGivesThePlaces) {
    std::string withOrder = snapshotText(seatText("a") + "," + seatText("b") + "," + seatText("c"));
    // The 13 is the length of the text being replaced. The list holds seat indexes in finishing
    // order and a place is the position plus one: seat 2 gets place 1, seat 0 gets place 2, and
    // seat 1, not listed, gets 0.
    withOrder.replace(withOrder.find(R"("finished":[])"), 13, R"("finished":[2,0])");
    const auto snapshot = MatchSnapshot::parse(withOrder);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->placeOf(2), 1);
    EXPECT_EQ(snapshot->placeOf(0), 2);
    EXPECT_EQ(snapshot->placeOf(1), 0);
}

TEST(MatchSnapshot, TextThatIsNoPlayableSnapshotIsRefusedWithItsReason) {
    const std::string two = seatText("a") + "," + seatText("b");
    struct Case {
        const char* name;
        std::string text;
    };
    // Where a case calls snapshotText(two) twice, the position found in one copy is valid in the
    // other because both texts are equal. The number after it must match the length of the old
    // piece, 8 for "turn":1. With two seats the valid turns are 0 and 1, so 2 is the first one
    // refused.
    const std::vector<Case> cases = {
        {"not JSON", "{\"seats\":"},
        {"not an object", "[1,2]"},
        {"one seat", snapshotText(seatText("a"))},
        {"five seats", snapshotText(two + "," + two + "," + seatText("c"))},
        {"a pawn past home", snapshotText(seatText("a", "[57,-1,-1,-1]") + "," + seatText("b"))},
        {"a pawn below the base",
         snapshotText(seatText("a", "[-2,-1,-1,-1]") + "," + seatText("b"))},
        {"three pawns", snapshotText(seatText("a", "[0,0,0]") + "," + seatText("b"))},
        {"a fractional square", snapshotText(seatText("a", "[1.5,0,0,0]") + "," + seatText("b"))},
        {"a partner that is no pawn",
         snapshotText(seatText("a", "[0,0,0,0]", "[4,-1,-1,-1]") + "," + seatText("b"))},
        {"no id", snapshotText(seatText("") + "," + seatText("b"))},
        {"a turn of no seat",
         snapshotText(two).replace(snapshotText(two).find("\"turn\":1"), 8, "\"turn\":2")},
        {"a die of 7",
         snapshotText(two).replace(snapshotText(two).find("\"die\":4"), 7, "\"die\":7")},
        {"a seat placed twice",
         snapshotText(two).replace(snapshotText(two).find(R"("finished":[])"), 13,
                                   R"("finished":[1,1])")},
        {"no time left", snapshotText(two).replace(snapshotText(two).find("\"timeLeft\":12.5"), 15,
                                                   "\"timeLeft\":\"x\"")},
    };
    for (const Case& c : cases) {
        // All cases share the same two checks, so the name in the trace is what tells which one
        // failed.
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(MatchSnapshot::parse(c.text, &why)) << c.text;
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
}  // namespace ludo
