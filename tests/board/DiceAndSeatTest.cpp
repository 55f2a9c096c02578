/*
 * Plays dice, turn timers and seats on a test board and checks what they show, send and hand on.
 * Board options choose the local seat and the other human seats; the remaining seats are bots. A
 * roll leaves as an event in board.events, the engine records sounds and vibrations, and
 * board.flow counts the turns handed on. Time moves forward with board.run, in seconds, so a test
 * first sets the turn or activates the timer and then runs the clock.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BoardFixture.h"
#include "state/MyPlayerData.h"

using namespace ludo;
using ludo::testing::Board;
using ludo::testing::BoardOptions;

namespace {

// Seat 0 belongs to this phone. A board built without options has no local seat and plays all four
// as bots.
BoardOptions local() {
    BoardOptions options;
    options.localSeat = 0;
    return options;
}

int count(const std::vector<std::string>& sounds, const std::string& name) {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
}

}  // namespace

TEST(Dice, ALocalRollDisablesTheDieSendsTheValueAndOffersPawnsWhenItStops) {
    Board board(local());
    // The timer has to be active so that the roll can be seen to pause it.
    board.gm->playerObjects[0]->timer->object().setActive(true);
    auto& die = *board.parts.dice[0];
    // Seat 0, pawn 0, position 10. With one pawn out there is one candidate whatever value is
    // rolled, so the random roll does not affect the outcome.
    board.place(0, 0, 10);
    board.controller().setMyTurn();
    EXPECT_TRUE(die.button.interactable());
    EXPECT_TRUE(die.arrowObject.active());
    EXPECT_FALSE(die.notInteractable.active());
    EXPECT_TRUE(die.button.click());
    EXPECT_FALSE(die.arrowObject.active());
    EXPECT_FALSE(die.button.interactable());
    EXPECT_FALSE(die.button.click());  // a second tap during the animation does nothing
    EXPECT_TRUE(die.diceAnim.active());
    EXPECT_FALSE(die.diceValueObject.active());
    // The value is fixed at the tap, before the animation ends. It is random, so the test checks
    // its range and then compares everything else with it.
    ASSERT_GE(die.steps, 1);
    ASSERT_LE(die.steps, 6);
    ASSERT_EQ(board.events->raised.size(), 1U);
    EXPECT_EQ(board.events->raised[0].code, 50);
    EXPECT_FALSE(board.events->raised[0].reliable);
    // The content is the value, a semicolon and the seat, so a 4 rolled by seat 0 is sent as
    // "4;0".
    EXPECT_EQ(std::get<std::string>(board.events->raised[0].content),
              std::to_string(die.steps) + ";0");
    EXPECT_TRUE(board.parts.timers[0]->paused);
    // Long enough for the animation to end; then the value is shown and the controller has it.
    board.run(0.55);
    EXPECT_EQ(die.diceValueObject.picture().source, "dice:" + std::to_string(die.steps));
    EXPECT_EQ(board.controller().steps, die.steps);
    // The only pawn on the board is the only candidate: it moves by itself.
    EXPECT_TRUE(board.pawn(0, 0).moving());
}

TEST(Dice, FixedValueRollsAndDiceOfOtherSeats) {
    Board board(local());
    board.parts.dice[0]->RollDice4();
    EXPECT_EQ(board.parts.dice[0]->steps, 4);
    EXPECT_EQ(std::get<std::string>(board.events->raised.back().content), "4;0");
    // The value panel is hidden: its buttons do nothing.
    EXPECT_FALSE(board.engine->object("GameSpecific/Dice0/selectDiceValuePanel/6").click());
    // Seat 1 is not played by this phone, so its die ignores both calls: no value, no animation
    // and no further event.
    auto& other = *board.parts.dice[1];
    other.RollDice();
    other.RollDice6();
    EXPECT_EQ(other.steps, 0);
    EXPECT_EQ(other.diceAnim.currentAnimation(), "");
    EXPECT_EQ(board.events->raised.size(), 1U);
}

TEST(Dice, TheLocalTurnVibratesUnlessSwitchedOffAndBotsOnlyRollAgain) {
    struct Case {
        std::optional<int> stored;
        int vibrations;
    };
    // The stored number works in reverse: 1 switches vibration off, while 0 or no entry leaves it
    // on.
    for (const Case c : {Case{std::nullopt, 1}, Case{0, 1}, Case{1, 0}}) {
        Board board(local());
        if (c.stored) {
            board.app->preferences().setInt("EnableVibrations", *c.stored);
        }
        board.parts.dice[0]->EnableShot();
        EXPECT_EQ(board.engine->vibrations(), c.vibrations);
        EXPECT_EQ(board.flow->turnSounds, 1);
    }
    // A bot's die gives no vibration or turn sound and stays untappable; the controller notes a
    // pending roll instead.
    Board bots;
    bots.parts.dice[0]->EnableShot();
    EXPECT_EQ(bots.engine->vibrations(), 0);
    EXPECT_EQ(bots.flow->turnSounds, 0);
    EXPECT_FALSE(bots.parts.dice[0]->button.interactable());
    EXPECT_TRUE(bots.controller().botRollPending());
}

// Events bunched by the network: another phone's roll and his hand-over to a bot arrive
// together, so his die is still spinning when the bot's turn begins. That value is his, not the
// bot's: only the bot's own die plays for the bot.
TEST(Dice, AnotherSeatsRollEndingInABotsTurnPlaysNothingForTheBot) {
    BoardOptions options = local();
    // Makes seat 1 a human on another phone, while seat 2 remains a bot.
    options.humanSeats = {1};
    Board board(options);
    board.place(2, 0, 10);
    board.setCurrent(1);
    board.controller().OnRoomEvent(50, std::string("4;1"));
    // The turn moves on while the die of seat 1 is still spinning, so its animation ends in the
    // bot's turn.
    board.setCurrent(2);
    board.run(1.0);
    // Had the 4 been played for the bot, this pawn would have left position 10.
    EXPECT_EQ(board.pawn(2, 0).currentPosition, 10);
    EXPECT_TRUE(board.controller().botPawns.empty());
}

TEST(Dice, ShadowsFollowTheTurn) {
    Board board(local());
    auto& die = *board.parts.dice[2];
    die.EnableDiceShadow();
    EXPECT_TRUE(die.notInteractable.active());
    die.DisableDiceShadow();
    EXPECT_FALSE(die.notInteractable.active());
    // Ending the shot brings the shadow back and hides the arrow, the reverse of what the start of
    // a turn shows.
    board.parts.dice[0]->DisableShot();
    EXPECT_TRUE(board.parts.dice[0]->notInteractable.active());
    EXPECT_FALSE(board.parts.dice[0]->arrowObject.active());
}

// A turn lasts 20 seconds, so the last quarter begins at 15. The runs stop just before and after
// each limit: 14.9, 15.1, 19.9 and 20.1 seconds.
TEST(TurnTimer, WarnsBelowAQuarterAndTheLocalSeatHandsItsTurnOnAtZero) {
    for (const bool mine : {true, false}) {
        BoardOptions options;
        options.localSeat = mine ? 0 : 1;
        Board board(options);
        board.setCurrent(0);
        auto& timer = *board.parts.timers[0];
        timer.object().setActive(true);
        board.run(14.9);
        EXPECT_EQ(count(board.engine->sounds(), "timerWarning"), 0);
        board.run(0.2);
        EXPECT_EQ(count(board.engine->sounds(), "timerWarning"), 1);
        EXPECT_TRUE(timer.warningSounding);
        board.run(4.8);
        EXPECT_FALSE(board.gm->stopTimer);
        EXPECT_EQ(board.flow->finishTurns, 0);
        board.run(0.2);
        EXPECT_TRUE(board.gm->stopTimer);
        EXPECT_FALSE(timer.warningSounding);
        // The timer stops in both cases, but only the phone that owns the seat hands the turn on;
        // otherwise several phones would end the same turn.
        EXPECT_EQ(board.flow->finishTurns > 0, mine);
        EXPECT_EQ(count(board.engine->sounds(), "timerWarning"), 1);
    }
}

// The warning is a sound that would run on past the roll: whatever ends the warning (the die
// rolled, the turn handed on, the time run out) must silence it.
TEST(TurnTimer, TheWarningSoundStopsWhenTheTurnMovesOn) {
    // The function ends the warning in its own way, and the checks after it are the same for every
    // case.
    struct Case {
        const char* what;
        std::function<void(Board&, UpdatePlayerTimer&)> end;
    };
    const std::vector<Case> cases = {
        {"rolled", [](Board&, UpdatePlayerTimer& timer) { timer.Pause(); }},
        {"handed on",
         [](Board& board, UpdatePlayerTimer& timer) {
             // Hiding the timer is followed by a short run, so that the board gets time to react.
             timer.object().setActive(false);
             board.run(0.1);
         }},
        {"ran out", [](Board& board, UpdatePlayerTimer&) { board.run(5.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Board board(local());
        board.setCurrent(0);
        auto& timer = *board.parts.timers[0];
        timer.object().setActive(true);
        board.run(15.1);
        ASSERT_TRUE(board.engine->soundPlaying("timerWarning"));
        c.end(board, timer);
        EXPECT_FALSE(board.engine->soundPlaying("timerWarning"));
        // Stopped exactly once, so the end of a warning does not send repeated stops.
        EXPECT_EQ(count(board.engine->stoppedSounds(), "timerWarning"), 1);
    }
}

TEST(TurnTimer, PauseHoldsTheFillRestartRefillsAndTheNextTurnWarnsAgain) {
    Board board(local());
    auto& timer = *board.parts.timers[0];
    timer.object().setActive(true);
    board.run(10.0);
    ASSERT_NE(timer.timer, nullptr);
    EXPECT_NEAR(timer.timer->fill(), 0.5F, 0.01F);
    timer.Pause();
    // Longer than a whole turn, so a timer that kept counting would have run out and handed the
    // turn on.
    board.run(30.0);
    EXPECT_NEAR(timer.timer->fill(), 0.5F, 0.01F);
    EXPECT_EQ(board.flow->finishTurns, 0);
    timer.restartTimer();
    EXPECT_FLOAT_EQ(timer.timer->fill(), 1.0F);
    // After 16 of 20 seconds the fill is 0.2, below the quarter, which also shows that the restart
    // lifted the pause.
    board.run(16.0);
    EXPECT_EQ(count(board.engine->sounds(), "timerWarning"), 1);
    // The turn is handed on (hidden), later it comes back: full, running, and it warns again.
    timer.object().setActive(false);
    board.run(0.1);
    EXPECT_FLOAT_EQ(timer.timer->fill(), 1.0F);
    timer.object().setActive(true);
    board.run(16.0);
    // The second warning shows that hiding the timer also clears the memory of the first one.
    EXPECT_EQ(count(board.engine->sounds(), "timerWarning"), 2);
}

TEST(Seat, BotsInventStatisticsInTheirRangesAndAskNobody) {
    Board board;
    for (int s = 0; s < 4; ++s) {
        const auto& seat = board.seat(s);
        EXPECT_TRUE(seat.isBot);
        ASSERT_TRUE(seat.data && seat.data->data);
        const auto& records = *seat.data->data;
        // The records hold text. A missing key throws in at(), so an absent statistic fails the
        // test.
        auto value = [&](const char* key) { return std::stoll(records.at(key).value); };
        // The lower bound is included and the upper one is not, so 500 to 999 games are allowed.
        EXPECT_GE(value("GamesPlayed"), 500);
        EXPECT_LT(value("GamesPlayed"), 1000);
        for (const char* key : {"TwoPlayerWins", "FourPlayerWins"}) {
            EXPECT_GE(value(key), 1);
            EXPECT_LT(value(key), 250);
        }
        EXPECT_EQ(value("TotalEarnings") % 100, 0);
        EXPECT_GE(value("TotalEarnings"), 1000000);
        EXPECT_LT(value("TotalEarnings"), 5000000);
        EXPECT_EQ(value("Coins") % 100, 0);
        EXPECT_GE(value("Coins"), 100);
        EXPECT_LT(value("Coins"), 1000000);
    }
    // Bots have no account to look up, so no request may appear in the log.
    EXPECT_FALSE(board.app->log().contains("Get player data request"));
}

TEST(Seat, AHumanSeatAsksTheBackendAndIsUsableMeanwhile) {
    Board board(local());
    const auto& seat = board.seat(0);
    EXPECT_FALSE(seat.isBot);
    EXPECT_TRUE(board.app->log().contains("Get player data request: HUMAN0"));
    // No backend in this phone: the failure is logged and the seat has no statistics.
    EXPECT_TRUE(board.app->log().contains("Data updated error"));
    // The seat's data stays null after a failed request, so code that reads a seat's statistics
    // must check for that; the die is there regardless.
    EXPECT_EQ(seat.data, nullptr);
    EXPECT_NE(seat.dice, nullptr);
}
