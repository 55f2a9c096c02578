// The referee beside honest matches (bot-only matches and matches of humans, recorded from the
// simulator, which plays the real board components) and against a table of cheats.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Simulator.h"
#include "referee/Referee.h"
#include "rules/MatchEvents.h"

using namespace ludo;
using referee::MatchSetup;
using referee::Referee;
using referee::Refusal;

namespace {

// A plain cast: it holds only while both enums number their modes alike, and a reordering in one
// would pick the wrong rules without an error.
rules::Mode modeOf(MyGameMode mode) {
    return static_cast<rules::Mode>(mode);
}

// Describes to the referee the match the simulator plays. With bots, the schedule is drawn from
// the match's own seed, so the referee gets the dice the simulated bots roll; with humans it stays
// at its defaults and the dice arrive as events.
MatchSetup setupFor(const sim::MatchConfig& config, bool bots) {
    MatchSetup setup;
    for (int s = 0; s < config.players; ++s) {
        setup.seatIds.push_back((bots ? "_BOT" : "P") + std::to_string(s));
    }
    setup.mode = modeOf(config.mode);
    setup.firstSeat = 0;
    if (bots) {
        sim::drawBotSchedule(config.seed, 20.0F, setup.botDice, setup.botDelays);
    }
    return setup;
}

// A phone's event, as it travels.
struct Sent {
    // The seat that sends the event, kept apart from the seat the event itself names.
    int seat;
    rules::EncodedEvent event;
};

// The events the phones of a match of humans send, turn by turn, for the turns the simulator
// played: each die rolled, the move it led to, a finish, and the turn handed on.
std::vector<Sent> eventsOf(const sim::MatchResult& match, const MatchSetup& setup, bool quick) {
    std::vector<Sent> sent;
    // A seat announces its finish once, in the turn that brings it there; this remembers who
    // already has.
    std::vector<bool> finished(setup.seatIds.size(), false);
    int stillPlaying = static_cast<int>(setup.seatIds.size());
    for (const sim::TurnRecord& turn : match.turns) {
        for (std::size_t i = 0; i < turn.dice.size(); ++i) {
            sent.push_back(
                {turn.seat, rules::encode(rules::DiceRollEvent{turn.seat, turn.dice[i]})});
            // Moves are paired with dice by index, and a turn can hold more dice than moves: its
            // last die may have nothing to move. Dice 6, 3 with a single move give roll 6, move 6,
            // roll 3, and then the hand-on.
            if (i < turn.moves.size()) {
                EXPECT_EQ(turn.moves[i].dieValue, turn.dice[i]);
                sent.push_back({turn.seat, rules::encode(rules::PawnMoveEvent{rules::Move{
                                               turn.seat, turn.moves[i].pawn, turn.dice[i]}})});
            }
        }
        const auto seat = static_cast<std::size_t>(turn.seat);
        // Judged after the turn's dice and moves, so the finish follows the move that earned it.
        // Quick matches have their own condition, hence the flag.
        if (!finished[seat] && rules::seatFinished(turn.pawnsHome, quick)) {
            finished[seat] = true;
            // Lowered before the check below. With two seats the first finish leaves 1 and no
            // hand-on is sent; with four it leaves 3 and the turn is handed on as usual.
            --stillPlaying;
            sent.push_back(
                {turn.seat, rules::encode(rules::FinishedGameEvent{setup.seatIds[seat]})});
        }
        // With one left in play, nobody hands a turn on: the match is over.
        if (stillPlaying >= 2) {
            sent.push_back({turn.seat, rules::encode(rules::NextPlayerTurnEvent{turn.seat})});
        }
    }
    return sent;
}

// Three modes, two table sizes and four seeds make 24 matches. The tests below want at least 18 of
// them compared, so no more than six may be skipped.
std::vector<sim::MatchConfig> sampleMatches() {
    std::vector<sim::MatchConfig> configs;
    for (MyGameMode mode : {MyGameMode::Classic, MyGameMode::Master, MyGameMode::Quick}) {
        for (int players : {2, 4}) {
            for (std::uint64_t seed = 1; seed <= 4; ++seed) {
                configs.push_back(sim::MatchConfig{mode, players, seed, 5000});
            }
        }
    }
    return configs;
}

std::string nameOf(const sim::MatchConfig& c) {
    return std::string(toString(c.mode)) + " " + std::to_string(c.players) + " seats, seed " +
           std::to_string(c.seed);
}

// The referee's board ends where the phones' boards ended, pawn by pawn.
void expectSameBoard(const Referee& referee, const sim::MatchResult& match,
                     const std::string& name) {
    // The sizes are checked first because the loop indexes finalPositions by the referee's seats.
    // A fatal failure here leaves only this helper; the calling test goes on.
    ASSERT_EQ(static_cast<int>(match.finalPositions.size()), referee.seatCount()) << name;
    for (int s = 0; s < referee.seatCount(); ++s) {
        for (int p = 0; p < rules::kPawnsPerSeat; ++p) {
            EXPECT_EQ(
                referee.board().pawnAt(s, p).position,
                match.finalPositions[static_cast<std::size_t>(s)][static_cast<std::size_t>(p)])
                << name << ": seat " << s << " pawn " << p;
        }
    }
}

}  // namespace

TEST(Referee, PlaysBotOnlyMatchesFromTheScheduleToTheFinishingOrderOfThePhones) {
    int compared = 0;
    for (const sim::MatchConfig& config : sampleMatches()) {
        const sim::MatchResult match = sim::runMatch(config, false);
        if (!match.finished || match.stalemate) {
            continue;  // the simulator's own end of a match that cannot end
        }
        Referee referee(setupFor(config, true));
        // Bots send no events: start() alone plays the match through from the schedule, so it must
        // be over as soon as the call returns.
        referee.start(0);
        EXPECT_TRUE(referee.over()) << nameOf(config);
        EXPECT_EQ(referee.finishingOrder(), match.finishingOrder) << nameOf(config);
        expectSameBoard(referee, match, nameOf(config));
        ++compared;
    }
    // Skipped matches prove nothing; without this floor the test could pass having compared none.
    EXPECT_GE(compared, 18);
}

TEST(Referee, AcceptsEveryEventOfHonestPhonesAndFinishesAsTheyDo) {
    int compared = 0;
    for (const sim::MatchConfig& config : sampleMatches()) {
        const sim::MatchResult match = sim::runMatch(config, true);
        if (!match.finished || match.stalemate) {
            continue;
        }
        const MatchSetup setup = setupFor(config, false);
        Referee referee(setup);
        referee.start(0);
        double now = 0;
        // The break below leaves only the inner loop. This flag then skips the end checks, since a
        // referee that missed an event would fail them too and hide the first cause, and the
        // remaining matches still run.
        bool allAccepted = true;
        for (const Sent& s : eventsOf(match, setup, config.mode == MyGameMode::Quick)) {
            // Time must move forward for the referee's turn clock. At this pace a roll, its move
            // and the hand-on take 4.5 seconds, far from the time at which a seat loses its turn.
            now += 1.5;
            const referee::Verdict verdict =
                referee.onEvent(s.seat, s.event.code, s.event.content, now);
            if (!verdict.accepted()) {
                ADD_FAILURE() << nameOf(config) << ": refused " << s.event.code << " from seat "
                              << s.seat << ": " << toString(verdict.refusal) << " ("
                              << verdict.detail << ")";
                allAccepted = false;
                break;
            }
        }
        if (!allAccepted) {
            continue;
        }
        EXPECT_TRUE(referee.over()) << nameOf(config);
        EXPECT_EQ(referee.finishingOrder(), match.finishingOrder) << nameOf(config);
        expectSameBoard(referee, match, nameOf(config));
        ++compared;
    }
    EXPECT_GE(compared, 18);
}

namespace {

// Two humans, A (seat 0) and B (seat 1), opposite each other; A moves first.
class TwoHumans {
public:
    // The match begins at time 0. twoHumans() is static because it is called while the object is
    // still being built.
    TwoHumans() : referee_(twoHumans()) { referee_.start(0); }

    static MatchSetup twoHumans() {
        MatchSetup setup;
        setup.seatIds = {"A", "B"};
        return setup;
    }
    // Moves the clock on by one second before the event, refused or not, so a test's timing
    // depends on how many events it sends.
    referee::Verdict send(int seat, const rules::MatchEvent& event) {
        now_ += 1;
        const rules::EncodedEvent e = rules::encode(event);
        return referee_.onEvent(seat, e.code, e.content, now_);
    }
    // Skips encode(), so that contents no typed event could produce still reach the referee.
    referee::Verdict sendRaw(int seat, int code, rules::EventContent content) {
        now_ += 1;
        return referee_.onEvent(seat, code, content, now_);
    }
    // The assertion inside ends only this helper: after a refused roll the test itself continues,
    // and later failures may follow from the first. The same goes for move() and pass().
    void roll(int seat, int value) {
        ASSERT_TRUE(send(seat, rules::DiceRollEvent{seat, value}).accepted());
    }
    void move(int seat, int pawn, int die) {
        ASSERT_TRUE(send(seat, rules::PawnMoveEvent{rules::Move{seat, pawn, die}}).accepted());
    }
    void pass(int seat) { ASSERT_TRUE(send(seat, rules::NextPlayerTurnEvent{seat}).accepted()); }
    // Only moves the test's clock; the referee learns of the time that passed with the next event.
    void wait(double seconds) { now_ += seconds; }

    Referee referee_;
    double now_ = 0;
};

// Deriving from TwoHumans lets the tests call roll(), move() and pass() directly. gtest builds a
// new fixture for each test, so each begins with an untouched match.
class Cheats : public ::testing::Test, public TwoHumans {};

using rules::DiceRollEvent;
using rules::FinishedGameEvent;
using rules::Move;
using rules::NextPlayerTurnEvent;
using rules::PawnMoveEvent;

}  // namespace

TEST_F(Cheats, EachIsRefusedWithItsReasonAndTheHonestPlayGoesOn) {
    struct Case {
        const char* name;
        void (*prelude)(TwoHumans&);
        int sender;
        rules::MatchEvent cheat;
        Refusal refusal;
    };
    // The preludes are honest play; each cheat comes after one.
    auto nothing = [](TwoHumans&) {};
    // Leaves a move owed: the six can bring a pawn out of its base, so neither another roll nor a
    // hand-on is due yet.
    auto aRolledSix = [](TwoHumans& c) { c.roll(0, 6); };
    // The six puts pawn 0 on the board and earns another roll. The others need a six to come out,
    // so the only move the two allows is pawn 0 by 2.
    auto aPawnOutRolledTwo = [](TwoHumans& c) {
        c.roll(0, 6);
        c.move(0, 0, 6);
        c.roll(0, 2);
    };
    // The two has been walked and earns no further roll, so handing the turn on is all that is
    // left to A.
    auto aHasAPawnOut = [](TwoHumans& c) {
        c.roll(0, 6);
        c.move(0, 0, 6);
        c.roll(0, 2);
        c.move(0, 0, 2);
    };
    // With the four pawns in their base a three moves nothing, so no move is owed and none may be
    // made.
    auto aRolledThree = [](TwoHumans& c) { c.roll(0, 3); };
    // The sender and the seat inside the event vary separately. Sender 1 with a roll of seat 1 is
    // the right player at the wrong time; sender 0 with the same roll is the player on turn
    // speaking for another. Sender -1 is someone without a seat.
    const Case cases[] = {
        {"a roll out of turn", nothing, 1, DiceRollEvent{1, 4}, Refusal::NotYourTurn},
        {"a roll for another seat", nothing, 0, DiceRollEvent{1, 4}, Refusal::NotYourTurn},
        {"a roll from no seat", nothing, -1, DiceRollEvent{0, 4}, Refusal::NotYourTurn},
        {"a move of the other seat's pawn", aRolledSix, 0, PawnMoveEvent{Move{1, 0, 6}},
         Refusal::NotYourTurn},
        {"a move by the seat not on turn", aRolledSix, 1, PawnMoveEvent{Move{1, 0, 6}},
         Refusal::NotYourTurn},
        {"a move of a wrong distance", aRolledSix, 0, PawnMoveEvent{Move{0, 0, 5}},
         Refusal::IllegalMove},
        {"a longer walk than the die", aPawnOutRolledTwo, 0, PawnMoveEvent{Move{0, 0, 5}},
         Refusal::IllegalMove},
        {"a pawn out of its base without a six", aPawnOutRolledTwo, 0, PawnMoveEvent{Move{0, 1, 2}},
         Refusal::IllegalMove},
        {"a move when nothing can move", aRolledThree, 0, PawnMoveEvent{Move{0, 0, 3}},
         Refusal::IllegalMove},
        {"a move after the turn is over", aHasAPawnOut, 0, PawnMoveEvent{Move{0, 0, 2}},
         Refusal::IllegalMove},
        {"a move before any roll", nothing, 0, PawnMoveEvent{Move{0, 0, 6}}, Refusal::RollOwed},
        {"a second roll instead of the move", aRolledSix, 0, DiceRollEvent{0, 6},
         Refusal::MoveOwed},
        {"the turn passed before moving", aRolledSix, 0, NextPlayerTurnEvent{0}, Refusal::MoveOwed},
        {"the turn passed before rolling", nothing, 0, NextPlayerTurnEvent{0}, Refusal::RollOwed},
        {"the turn passed for the other seat", nothing, 1, NextPlayerTurnEvent{1},
         Refusal::NotYourTurn},
        {"a false finish", aHasAPawnOut, 0, FinishedGameEvent{"A"}, Refusal::FalseFinish},
        {"a finish in another's name", nothing, 0, FinishedGameEvent{"B"}, Refusal::FalseFinish},
        {"a pawn sent home by hand", nothing, 0, rules::PawnRemoveEvent{1, 0},
         Refusal::IllegalMove},
        {"a chat line in another's name", nothing, 0, rules::ChatMessageEvent{"gg", "B"},
         Refusal::WrongSender},
        {"a friend request in another's name", nothing, 1, rules::AddFriendEvent{"A", "Ann", "B"},
         Refusal::WrongSender},
    };
    for (const Case& c : cases) {
        // A new match for each case, as a prelude is honest only from the opening position and an
        // earlier one would have moved the turn on.
        TwoHumans fresh;
        c.prelude(fresh);
        const referee::Verdict verdict = fresh.send(c.sender, c.cheat);
        EXPECT_EQ(verdict.refusal, c.refusal) << c.name << ": " << verdict.detail;
        EXPECT_FALSE(verdict.detail.empty()) << c.name;
    }
}

TEST_F(Cheats, ARefusedEventChangesNothing) {
    roll(0, 6);
    // The die shows 6 and the move claims 5. Had it been half applied, the pawn would have left
    // its base, which the position check below would show.
    EXPECT_EQ(send(0, PawnMoveEvent{Move{0, 0, 5}}).refusal, Refusal::IllegalMove);
    EXPECT_EQ(send(1, DiceRollEvent{1, 6}).refusal, Refusal::NotYourTurn);
    EXPECT_EQ(referee_.board().pawnAt(0, 0).position, -1);
    move(0, 0, 6);  // the honest move is still owed, and taken
    // A pawn in its base stands at -1; the six only brings it out, to 0, and does not walk it six
    // fields.
    EXPECT_EQ(referee_.board().pawnAt(0, 0).position, 0);
    roll(0, 4);  // the six earned another roll
    move(0, 0, 4);
    pass(0);
    EXPECT_EQ(referee_.currentSeat(), 1);
}

TEST_F(Cheats, UnreadableAndOutOfRangeEventsAreBadEvents) {
    // A roll travels as value and seat: here are a value that is no number, a die of 7 and seat 5
    // in a match of two. Others have the wrong type, such as text for 172, which carries an
    // integer, or are empty. Seat 0 is on turn, so the content alone is at fault.
    const std::pair<int, rules::EventContent> bad[] = {
        {50, std::string("x;0")},   {50, std::string("7;0")}, {50, std::string("3;5")},
        {51, std::string("9;0;6")}, {51, std::int32_t{4}},    {172, std::string("0")},
        {178, std::monostate{}},    {50, std::string("")},
    };
    for (const auto& [code, content] : bad) {
        EXPECT_EQ(sendRaw(0, code, content).refusal, Refusal::BadEvent) << code;
    }
    roll(0, 6);  // nothing of it counted
}

TEST_F(Cheats, ASeatWhoseTimeIsUpLosesTheRestOfItsTurn) {
    // By the test's clock the roll comes at 1, the first hand-on at 20 and the second at 21. One
    // is refused and the other taken, so the limit lies between them, and a refused event does not
    // give the seat new time.
    roll(0, 6);
    wait(18);  // each event comes a second after the one before
    EXPECT_EQ(send(0, NextPlayerTurnEvent{0}).refusal, Refusal::MoveOwed);
    pass(0);
    EXPECT_EQ(referee_.currentSeat(), 1);
    // B's turn began at 21 and its hand-on comes at 43, long past its time, so not even the roll
    // is owed any more.
    wait(21);
    pass(1);  // never rolled: its time ran out
    EXPECT_EQ(referee_.currentSeat(), 0);
}

TEST_F(Cheats, ATurnWithNothingToMoveIsHandedOnAndTheThirdSixLosesIt) {
    roll(0, 3);  // every pawn in its base
    // The refusal is NotYourTurn and not MoveOwed: after a roll that moves nothing A's turn is
    // spent, though the hand-on is still A's to send.
    EXPECT_EQ(send(0, DiceRollEvent{0, 6}).refusal, Refusal::NotYourTurn);
    pass(0);
    // The first six brings pawn 0 out to 0 and the second walks it to 6. The third would have a
    // pawn to move as well, so the refusal below comes from the count of sixes and not from the
    // board.
    roll(1, 6);
    move(1, 0, 6);
    roll(1, 6);
    move(1, 0, 6);
    roll(1, 6);  // the third six: no move
    EXPECT_EQ(send(1, PawnMoveEvent{Move{1, 0, 6}}).refusal, Refusal::IllegalMove);
    pass(1);
    EXPECT_EQ(referee_.currentSeat(), 0);
}

TEST(RefereeSeats, APlayerWhoLeavesIsPassedAndTheLastOneLeftEndsTheMatch) {
    MatchSetup setup;
    setup.seatIds = {"A", "B", "C"};
    setup.firstSeat = 1;
    Referee referee(setup);
    // A seat may leave before start(). The first turn was seat 1's, so start() has to give it to
    // seat 2.
    referee.seatLeft(1, 0);  // never came: the first turn moves past him
    referee.start(0);
    EXPECT_EQ(referee.currentSeat(), 2);
    referee.seatLeft(2, 1);
    EXPECT_TRUE(referee.over());
    // Only the seat that stayed is ranked; those who left do not appear in the order at all.
    EXPECT_EQ(referee.finishingOrder(), std::vector<int>{0});
    // A well-formed roll from the seat that won: it is refused only because the match has ended.
    const rules::EncodedEvent roll = rules::encode(DiceRollEvent{0, 6});
    EXPECT_EQ(referee.onEvent(0, roll.code, roll.content, 2).refusal, Refusal::MatchOver);
}
