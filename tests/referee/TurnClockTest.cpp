// The server's turn timer: when it steps in for a human seat (after the phones' own timer, their
// animations and the bots' thinking before the turn) and what its expiry move does.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "referee/Referee.h"
#include "referee/TurnClock.h"
#include "rules/MatchEvents.h"

using namespace ludo;
using referee::MatchSetup;
using referee::Referee;
using referee::TurnClock;
using referee::TurnTiming;

namespace {

// "_BOT0" sorts before "a": the bot moves first, then the human.
MatchSetup botThenHuman(float botDelay) {
    MatchSetup setup;
    setup.seatIds = {"_BOT0", "a"};
    setup.firstSeat = 0;
    setup.botDice = {3};  // no six: the bot's pawns stay in base and its turn ends
    setup.botDelays = {botDelay};
    setup.turnSeconds = 0;
    return setup;
}

struct DeadlineCase {
    const char* name;
    float botDelay;
    TurnTiming timing;
    double due;
};

TEST(TurnClock, TheHumanTurnAfterABotAllowsForItsThinkingAndRoll) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<DeadlineCase> cases = {
        // 20 s and a quarter for the phone's animations, the bot's 2.5 s and 2 s of its roll,
        // 1 s of network
        {"plain", 2.5F, {20, 1, 1}, 30.5},
        {"time scale 10", 2.5F, {20, 10, 1}, 3.95},
        {"no network allowance", 2.5F, {20, 1, 0}, 29.5},
        // A schedule's delay cannot push the timer out of reach, nor pull it in.
        {"negative delay", -100.0F, {20, 1, 1}, 28},
        {"endless delay", 1e9F, {20, 1, 1}, 58},
        {"unreadable delay", kNan, {20, 1, 1}, 28},
    };
    for (const DeadlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Referee referee(botThenHuman(c.botDelay));
        referee.start(0);
        ASSERT_EQ(referee.currentSeat(), 1);
        const TurnClock clock(c.timing);
        const auto deadline = clock.deadline(referee);
        ASSERT_TRUE(deadline);
        EXPECT_NEAR(*deadline, c.due, 1e-6);
        EXPECT_FALSE(clock.expireIfDue(referee, c.due - 0.01));
        EXPECT_EQ(referee.currentSeat(), 1);
    }
}

TEST(TurnClock, TheHumansOwnRollRestartsItWithoutTheBotsAllowance) {
    Referee referee(botThenHuman(2.5F));
    referee.start(0);
    const TurnClock clock(TurnTiming{20, 1, 1});
    // A six brings a pawn out and earns another roll: the turn goes on from the move.
    ASSERT_TRUE(referee.onEvent(1, 50, std::string("6;1"), 4).accepted());
    const auto verdict = referee.onEvent(1, 51, std::string("0;1;6"), 5);
    ASSERT_TRUE(verdict.accepted()) << verdict.detail;
    EXPECT_NEAR(*clock.deadline(referee), 5 + 26, 1e-6);
    EXPECT_NEAR(clock.secondsLeft(referee, 15), 10, 1e-6);
}

TEST(TurnClock, ItsExpiryMoveHandsTheTurnOnAndTheBotsPlayOn) {
    Referee referee(botThenHuman(1));
    referee.start(0);
    const TurnClock clock(TurnTiming{20, 1, 1});
    const double due = *clock.deadline(referee);
    // The human had rolled a six and owes a move when his time runs out: he loses it.
    ASSERT_TRUE(referee.onEvent(1, 50, std::string("6;1"), 10).accepted());
    EXPECT_FALSE(clock.expireIfDue(referee, due));
    const double moveDue = *clock.deadline(referee);
    EXPECT_EQ(clock.expireIfDue(referee, moveDue), 1);
    // The bot's turn is played at once and the human's next one runs from the expiry.
    EXPECT_EQ(referee.currentSeat(), 1);
    EXPECT_EQ(referee.dieOwed(), 0);
    EXPECT_TRUE(referee.rollDue());
    for (int pawn = 0; pawn < rules::kPawnsPerSeat; ++pawn) {
        EXPECT_EQ(referee.board().pawnAt(1, pawn).position, -1);
    }
    EXPECT_NEAR(*clock.deadline(referee), moveDue + 25 + 1 + 2 + 1, 1e-6);
    EXPECT_NEAR(clock.secondsLeft(referee, moveDue), 20, 1e-6);
}

TEST(TurnClock, NoTimerRunsForABotAloneOrAMatchThatIsOver) {
    MatchSetup setup = botThenHuman(1);
    Referee notStarted(setup);
    const TurnClock clock(TurnTiming{});
    EXPECT_FALSE(clock.deadline(notStarted));
    Referee referee(setup);
    referee.start(0);
    referee.seatLeft(1, 3);  // the human leaves: the bot alone wins
    EXPECT_TRUE(referee.over());
    EXPECT_FALSE(clock.deadline(referee));
    EXPECT_FALSE(clock.expireIfDue(referee, 1e9));
    EXPECT_EQ(clock.secondsLeft(referee, 5), 0);
}

}  // namespace
