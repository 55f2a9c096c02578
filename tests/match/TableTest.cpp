// Several phones at one table on the loopback room service agree turn by turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Table.h"

namespace ludo::sim {
namespace {

// Plays entire matches between several phones and checks that they all saw the same game. A test
// fills a TableConfig, hands it to runTable() and reads the TableResult: whether the phones
// agreed, whether the match stalled or finished, and what each phone recorded. Fields a test
// leaves alone keep the defaults of TableConfig. Finishing orders are compared with that of one
// reference phone, the first or, after a departure, one that stayed. The command test goes through
// runTableCommand() instead and checks exit codes and printed text.
struct TableCase {
    int players;
    int humans;
    MyGameMode mode;
};

class TableAgreement : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableAgreement, EveryPhoneHoldsTheSameBoardAndOrder) {
    const TableCase c = GetParam();
    for (std::uint64_t seed : {11ULL, 12ULL, 13ULL}) {
        TableConfig config;
        config.players = c.players;
        config.humans = c.humans;
        config.mode = c.mode;
        config.seed = seed;
        const TableResult result = runTable(config);
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The failure message quotes only the first difference and tests for an empty list first,
        // since indexing one would be undefined.
        EXPECT_TRUE(result.agreed()) << (result.differences.empty() ? "" : result.differences[0]);
        // Agreement alone is not enough, as phones that all stopped at the same point could still
        // agree; the match must also have run to its end.
        EXPECT_FALSE(result.stalled) << result.stallBoard;
        EXPECT_TRUE(result.finished);
        for (const auto& phone : result.phones) {
            EXPECT_TRUE(phone.closed);
            EXPECT_EQ(phone.finishingOrder, result.phones.front().finishingOrder);
            // Equal turn counts catch a phone that took a turn more or less and still arrived at
            // the same ranking.
            EXPECT_EQ(phone.turns, result.phones.front().turns);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableAgreement,
    ::testing::Values(TableCase{2, 1, MyGameMode::Classic}, TableCase{2, 2, MyGameMode::Quick},
                      TableCase{4, 1, MyGameMode::Master}, TableCase{4, 2, MyGameMode::Classic},
                      TableCase{4, 2, MyGameMode::Quick}, TableCase{4, 4, MyGameMode::Classic}),
    [](const ::testing::TestParamInfo<TableCase>& param) {
        // Builds names such as "4Seats2Humans" followed by the mode. Googletest demands unique
        // names of letters, digits and underscores, so two rows may not share all three values.
        return std::to_string(param.param.players) + "Seats" + std::to_string(param.param.humans) +
               "Humans" + std::string(toString(param.param.mode));
    });

// Seeds that once split the phones: a remote human's finishing move still walking on one phone
// when his turn had reached a bot there (Quick), and a match nobody can end, which each phone
// ranks by the pawns home on its own board (Master).
TEST(TableRegressions, PhonesAgreeWhereTheyOnceSplit) {
    struct Case {
        MyGameMode mode;
        std::uint64_t seed;
    };
    for (const Case c :
         {Case{MyGameMode::Quick, 1}, Case{MyGameMode::Quick, 6}, Case{MyGameMode::Master, 755}}) {
        TableConfig config;
        config.mode = c.mode;
        config.seed = c.seed;
        const TableResult result = runTable(config);
        SCOPED_TRACE(std::string(toString(c.mode)) + " seed " + std::to_string(c.seed));
        EXPECT_TRUE(result.agreed()) << (result.differences.empty() ? "" : result.differences[0]);
        EXPECT_TRUE(result.finished);
        for (const auto& phone : result.phones) {
            EXPECT_EQ(phone.finishingOrder, result.phones.front().finishingOrder);
            // All four seats must be ranked, also in the match that nobody can end; equal orders
            // alone would let equally incomplete ones pass.
            EXPECT_EQ(phone.finishingOrder.size(), 4U);
        }
    }
}

TEST(TableCommand, BadArgumentsAreRefusedNamingTheField) {
    using Args = std::vector<std::string>;
    // Valid as it stands, which the last check of this test confirms, so a refusal in the loop
    // comes from the one value that was exchanged.
    const Args good{"--players", "2", "--humans", "1", "--mode", "Quick", "--seed", "4"};
    // One bad value per row: out of range, unreadable, or only half of a value that --leave and
    // --stall expect in two parts around the @.
    const std::vector<std::pair<std::string, std::string>> bad{
        {"--players", "3"},   {"--humans", "0"},   {"--humans", "5"},      {"--mode", "Fast"},
        {"--seed", "x"},      {"--latency", "-1"}, {"--latency", "99999"}, {"--leave", "1@5"},
        {"--leave", "0"},     {"--leave", "0@-2"}, {"--stall", "500"},     {"--stall", "99999@3"},
        {"--stall", "500@0"},
    };
    for (const auto& [flag, value] : bad) {
        SCOPED_TRACE(flag + " " + value);
        Args args = good;
        const auto at = std::find(args.begin(), args.end(), flag);
        // A flag missing from the valid set is appended with its value. One already there has its
        // value overwritten in place, so no flag is given twice; the entry after it exists because
        // the set consists of pairs.
        if (at == args.end()) {
            args.insert(args.end(), {flag, value});
        } else {
            *(at + 1) = value;
        }
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(runTableCommand(args), 2);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // Searching backwards from position 0 finds the text only at the very start. The two
        // dashes are cut off, so for --seed the message must begin with "ludo-sim table: seed:".
        EXPECT_EQ(said.rfind("ludo-sim table: " + flag.substr(2) + ":", 0), 0U) << said;
    }
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(runTableCommand(good), 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("phones agree"), std::string::npos);
}

// A stall delivers a phone's events in one go: two moves of one pawn within one walk, a roll
// still spinning when its hand-over reaches a bot, a phone a bot's turn behind the one after it,
// the next player's turn arriving while the last one's move still walks.
TEST(TableStall, BunchedDeliveryKeepsThePhonesTogether) {
    struct Case {
        MyGameMode mode;
        std::uint64_t seed;
        int humans;
        TableConfig::Stall stall;
    };
    // Mode, seed, number of humans and stall belong together: the seed decides the course of play
    // that the stall has to hit. With one of them changed, a row may pass without producing the
    // overlap it is there for.
    for (const Case c : {Case{MyGameMode::Classic, 4, 3, {6000, 7, 1}},
                         Case{MyGameMode::Classic, 1, 3, {6000, 4, 1}},
                         Case{MyGameMode::Master, 6, 3, {6000, 15, 1}},
                         Case{MyGameMode::Classic, 59, 4, {6000, 32, 3}}}) {
        TableConfig config;
        config.humans = c.humans;
        config.mode = c.mode;
        config.seed = c.seed;
        config.stall = c.stall;
        const TableResult result = runTable(config);
        SCOPED_TRACE(std::string(toString(c.mode)) + " seed " + std::to_string(c.seed));
        EXPECT_TRUE(result.agreed()) << (result.differences.empty() ? "" : result.differences[0]);
        EXPECT_FALSE(result.stalled) << result.stallBoard;
        EXPECT_TRUE(result.finished);
        for (const auto& phone : result.phones) {
            EXPECT_EQ(phone.finishingOrder, result.phones.front().finishingOrder);
        }
    }
}

TEST(TableLeave, TheRemainingPhonesFinishAndAgree) {
    // Both the first phone and a later one take the part of the leaver, so the outcome may not
    // depend on the first phone staying.
    for (int phoneThatLeaves : {0, 1}) {
        TableConfig config;
        config.humans = 3;
        config.seed = 21;
        config.latencySeconds = 0.08;
        config.leave = TableConfig::Leave{phoneThatLeaves, 12};
        const TableResult result = runTable(config);
        EXPECT_TRUE(result.agreed());
        EXPECT_FALSE(result.stalled) << result.stallBoard;
        EXPECT_TRUE(result.finished);
        // The reference must be a phone that stayed: phone 1 when phone 0 leaves, otherwise phone
        // 0.
        const auto& stayers = result.phones[phoneThatLeaves == 0 ? 1 : 0];
        for (const auto& phone : result.phones) {
            // The leaver is recognised by its address in the list, which works only because the
            // loop takes each phone by reference; a copy would never match.
            EXPECT_EQ(phone.left,
                      &phone == &result.phones[static_cast<std::size_t>(phoneThatLeaves)]);
            if (!phone.left) {
                EXPECT_EQ(phone.finishingOrder, stayers.finishingOrder);
                for (const auto& id : phone.finishingOrder) {
                    // The leaver must not be ranked by those who stayed, not even in last place.
                    EXPECT_NE(id, result.phones[static_cast<std::size_t>(phoneThatLeaves)].id);
                }
            }
        }
    }
}

}  // namespace
}  // namespace ludo::sim
