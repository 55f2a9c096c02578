/*
 * Checks the movement rules of pawns: which moves are legal, how bots rate them, and what a
 * landing does to other pawns, the home lock and the turn. Most tests arrange pawns on a fresh
 * Board, write the die value into controller().steps, start one pawn and let settle() run the
 * clock until all pawns stand still. Only then are positions, joints and turn counters read. The
 * table tests give each case its own setup function and a name that is printed on failure.
 * Positions are path indexes: 0 is the start, 51 the first home stretch square, 56 home and -1 the
 * base.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BoardFixture.h"

using namespace ludo;
using ludo::testing::Board;
using ludo::testing::BoardOptions;

namespace {

// Seat s's path index of loop square `square` with four seats (seat s starts at square 13 s).
int indexOf(int seat, int square) {
    // The remainder of a negative number is negative in C++, so 52 is added before the second one.
    // Square 20 is index 7 for seat 1, since 20 - 13 is 7; for seat 2 it is -6 + 52, which is 46.
    // Use it for squares on the seat's own loop, because index 51 already belongs to its home
    // stretch.
    return ((square - 13 * seat) % 52 + 52) % 52;
}

void settle(Board& board) {
    // Short steps stop the clock soon after the last pawn arrives, so a queued bot roll can still
    // be seen as pending. The limit is 600 steps, or 10 seconds. A failed assertion here leaves
    // only this helper, and the calling test goes on.
    for (int i = 0; i < 600 && board.anyMoving(); ++i) {
        board.run(1.0 / 60.0);
    }
    ASSERT_FALSE(board.anyMoving());
}

}  // namespace

TEST(PawnRules, LegalMoveTestFollowsItsRulesInOrder) {
    struct Case {
        const char* name;
        MyGameMode mode;
        std::function<void(Board&)> setup;
        int die;
        bool legal;
    };
    const MyGameMode C = MyGameMode::Classic, M = MyGameMode::Master, Q = MyGameMode::Quick;
    // The inner function copies pos because it runs long after at() has returned.
    auto at = [](int pos) { return [pos](Board& b) { b.place(0, 0, pos); }; };
    auto opponentJointOnSquare20 = [](Board& b) {
        // Index 7 of seat 1 is the square that seat 0 reaches at index 20.
        b.place(1, 0, indexOf(1, 20));
        b.place(1, 1, indexOf(1, 20));
        b.joint(1, 0, 1);
    };
    const Case cases[] = {
        {"base with a 6", C, [](Board&) {}, 6, true},
        {"base with a 5", C, [](Board&) {}, 5, false},
        {"base with a 6 onto a joint on the start square", M,
         [](Board& b) {
             // Index 13 of seat 3 is square 0, the start of seat 0. Another player's joint there
             // does not keep a pawn in its base.
             b.place(3, 0, indexOf(3, 0));
             b.place(3, 1, indexOf(3, 0));
             b.joint(3, 0, 1);
         },
         6, true},
        {"exact count home from L-3 with 2", C, at(54), 2, true},
        {"3 from L-3 overshoots home", C, at(54), 3, false},
        {"1 from L-3 lands on L-2", C, at(54), 1, true},
        {"a pawn at home never moves", C, at(56), 1, false},
        {"a joint with an odd value", M,
         [](Board& b) {
             // Pawn 1 is the main pawn, so the question is put to the second one. Both walk half
             // the value, and 3 has no whole half.
             b.place(0, 0, 10);
             b.place(0, 1, 10);
             b.joint(0, 1, 0);
         },
         3, false},
        {"a joint with an even value", M,
         [](Board& b) {
             // The value 4 takes both pawns two squares on, to index 12.
             b.place(0, 0, 10);
             b.place(0, 1, 10);
             b.joint(0, 1, 0);
         },
         4, true},
        {"a single may not pass another player's joint", M,
         [&](Board& b) {
             // From 18 the value 4 leads to 22, across the joint on 20.
             opponentJointOnSquare20(b);
             b.place(0, 0, 18);
         },
         4, false},
        {"a single may not land on another player's joint", M,
         [&](Board& b) {
             // Here the value 2 ends exactly on the joint at 20.
             opponentJointOnSquare20(b);
             b.place(0, 0, 18);
         },
         2, false},
        {"a single may not pass its own joint", M,
         [](Board& b) {
             // The blockade works against its owner too: 18 to 22 would cross the joint of pawns 1
             // and 2.
             b.place(0, 1, 20);
             b.place(0, 2, 20);
             b.joint(0, 1, 2);
             b.place(0, 0, 18);
         },
         4, false},
        {"a joint may land on another player's joint", M,
         [&](Board& b) {
             // Half of 4 takes the joint from 18 to 20, so it lands on the opponent's joint
             // instead of passing it.
             opponentJointOnSquare20(b);
             b.place(0, 0, 18);
             b.place(0, 1, 18);
             b.joint(0, 0, 1);
         },
         4, true},
        {"a joint may not land on its own joint", M,
         [](Board& b) {
             // The same landing on 20 as before, but the joint there belongs to the same seat.
             b.place(0, 2, 20);
             b.place(0, 3, 20);
             b.joint(0, 2, 3);
             b.place(0, 0, 18);
             b.place(0, 1, 18);
             b.joint(0, 0, 1);
         },
         4, false},
        {"a joint may not pass another joint", M,
         [&](Board& b) {
             // Half of 6 is 3, which would carry the joint from 18 over 20 to 21.
             opponentJointOnSquare20(b);
             b.place(0, 0, 18);
             b.place(0, 1, 18);
             b.joint(0, 0, 1);
         },
         6, false},
        {"two unpaired pawns are no blockade", C,
         [](Board& b) {
             // The two pawns share square 20, but joint() was not called, so a pawn may walk over
             // them.
             b.place(1, 0, indexOf(1, 20));
             b.place(1, 1, indexOf(1, 20));
             b.place(0, 0, 18);
         },
         4, true},
        {"the home stretch is locked before a capture", M, at(48), 3, false},
        {"the home stretch is locked in Quick too", Q, at(50), 1, false},
        {"a locked seat still walks the loop", M, at(45), 5, true},
        {"the home stretch opens after a capture", M,
         [](Board& b) {
             // Sets the flag that a capture would set. From 48 the value 3 reaches 51, the first
             // square behind the lock.
             b.place(0, 0, 48);
             b.seat(0).canEnterHome = true;
         },
         3, true},
        {"Classic never locks the home stretch", C, at(48), 3, true},
    };
    for (const auto& c : cases) {
        BoardOptions options;
        options.mode = c.mode;
        options.localSeat = 0;
        Board board(options);
        c.setup(board);
        EXPECT_EQ(board.pawn(0, 0).CheckIfCanMove(c.die), c.legal) << c.name;
        // The check has a visible side effect: it switches the pawn's highlight on or off to match
        // its answer.
        EXPECT_EQ(board.pawn(0, 0).highlight.active(), c.legal) << c.name;
    }
}

TEST(PawnRules, BotScoresTakeTheFirstMatchingRule) {
    struct Case {
        const char* name;
        MyGameMode mode;
        std::function<void(Board&)> setup;
        int die;
        int score;
    };
    const MyGameMode C = MyGameMode::Classic, M = MyGameMode::Master, Q = MyGameMode::Quick;
    auto at = [](int pos) { return [pos](Board& b) { b.place(0, 0, pos); }; };
    const Case cases[] = {
        {"out of base with a 6", C, [](Board&) {}, 6, 300},
        {"in base otherwise", C, [](Board&) {}, 3, 0},
        {"Quick once home is open", Q,
         [](Board& b) {
             // Index 13 is the protected start of position 1, yet the result is 500 and not 400,
             // so this Quick rule comes before the one for protected squares.
             b.place(0, 0, 10);
             b.seat(0).canEnterHome = true;
         },
         3, 500},
        {"reaching home", C, at(54), 2, 1000},
        {"a joint reaching home walks half", M,
         [](Board& b) {
             // Half of 4 is 2, and 54 + 2 is 56. Taken as a single pawn's move, 4 would overshoot
             // home.
             b.place(0, 0, 54);
             b.place(0, 1, 54);
             b.joint(0, 0, 1);
         },
         4, 1000},
        {"onto a protected square", C, at(5), 3, 400},
        {"onto an own pawn", C,
         [](Board& b) {
             // The value 2 brings pawn 0 onto its partner's square at 12.
             b.place(0, 0, 10);
             b.place(0, 1, 12);
         },
         2, 700},
        {"onto an opponent", C,
         [](Board& b) {
             // Both lead to square 20: 17 + 3 for seat 0 and index 7 for seat 1.
             b.place(0, 0, 17);
             b.place(1, 0, indexOf(1, 20));
         },
         3, 500},
        {"leaving a protected square", C, at(8), 2, -100},
        {"anything else", C, at(10), 1, 0},
    };
    for (const auto& c : cases) {
        BoardOptions options;
        options.mode = c.mode;
        Board board(options);
        c.setup(board);
        // Only the die value passed in is rated and no pawn moves. Going from 8 to 10 gives up a
        // protected square and costs 100, while 10 to 11 matches no rule and scores 0.
        EXPECT_EQ(board.pawn(0, 0).GetMoveScore(c.die), c.score) << c.name;
    }
}

TEST(PawnRules, CapturesDependOnModeAndSquare) {
    struct Case {
        const char* name;
        MyGameMode mode;
        std::function<void(Board&)> setup;
        int die;
        // Both lists hold pairs of seat and pawn index.
        std::vector<std::pair<int, int>> captured;
        std::vector<std::pair<int, int>> spared;
    };
    const MyGameMode C = MyGameMode::Classic, M = MyGameMode::Master, Q = MyGameMode::Quick;
    auto one = [](Board& b) {
        // Three steps from 17 end on the square where seat 1 stands at its index 7.
        b.place(0, 0, 17);
        b.place(1, 0, indexOf(1, 20));
    };
    auto two = [](Board& b) {
        // Two opponent pawns share the target square without being paired, which is enough to
        // protect them in Classic and Quick.
        b.place(0, 0, 17);
        b.place(1, 0, indexOf(1, 20));
        b.place(1, 1, indexOf(1, 20));
    };
    const Case cases[] = {
        {"Classic: a single opponent", C, one, 3, {{1, 0}}, {}},
        {"Classic: two pawns of one opponent stay", C, two, 3, {}, {{1, 0}, {1, 1}}},
        {"Quick: a single opponent", Q, one, 3, {{1, 0}}, {}},
        {"Quick: two pawns of one opponent stay", Q, two, 3, {}, {{1, 0}, {1, 1}}},
        {"Master: every opponent pawn on the square",
         M,
         [](Board& b) {
             // Seats 1 and 2 stand on the same square through different indexes, 7 and 46, and
             // both are sent back.
             b.place(0, 0, 17);
             b.place(1, 0, indexOf(1, 20));
             b.place(2, 0, indexOf(2, 20));
         },
         3,
         {{1, 0}, {2, 0}},
         {}},
        {"Master: a joint landing on a joint takes both",
         M,
         [](Board& b) {
             // The attackers move half of 4, from 18 to 20, and meet the joint there.
             b.place(1, 0, indexOf(1, 20));
             b.place(1, 1, indexOf(1, 20));
             b.joint(1, 0, 1);
             b.place(0, 0, 18);
             b.place(0, 1, 18);
             b.joint(0, 0, 1);
         },
         4,
         {{1, 0}, {1, 1}},
         {}},
        {"never on a protected square",
         C,
         [](Board& b) {
             // Five plus three is 8, a star square. Seat 1 stands on it at its index 47 and must
             // stay.
             b.place(0, 0, 5);
             b.place(1, 0, indexOf(1, 8));
         },
         3,
         {},
         {{1, 0}}},
    };
    for (const auto& c : cases) {
        BoardOptions options;
        options.mode = c.mode;
        Board board(options);
        c.setup(board);
        // MakeMovePC() takes no distance, so the value has to be in the controller before the
        // call.
        board.controller().steps = c.die;
        board.pawn(0, 0).MakeMovePC();
        // Also waits for captured pawns to travel back, so the base positions compared below are
        // final.
        settle(board);
        for (auto [s, p] : c.captured) {
            EXPECT_EQ(board.pawn(s, p).currentPosition, -1) << c.name;
            EXPECT_FALSE(board.pawn(s, p).isOnBoard) << c.name;
            EXPECT_FALSE(board.pawn(s, p).inJoint()) << c.name;
            EXPECT_EQ(board.pawn(s, p).rect.position(), board.pawn(s, p).initPosition) << c.name;
        }
        for (auto [s, p] : c.spared) {
            EXPECT_GE(board.pawn(s, p).currentPosition, 0) << c.name;
        }
        const bool anyCapture = !c.captured.empty();
        // The flag is set by a capture in Classic as well, although that mode never locks the home
        // stretch.
        EXPECT_EQ(board.seat(0).canEnterHome, anyCapture) << c.name;
        EXPECT_EQ(board.controller().nextShotPossible, anyCapture) << c.name;
        // A capture earns the bot another roll; otherwise its turn ends.
        EXPECT_EQ(board.controller().botRollPending(), anyCapture) << c.name;
        // Only Master and Quick lock the home stretch, so the lock display is compared in those
        // modes alone.
        if (c.mode != MyGameMode::Classic) {
            EXPECT_EQ(board.seat(0).homeLockObjects->active(), !anyCapture) << c.name;
        }
        // Lists and positions must agree after the move: a pawn listed on a square has to point
        // back to it. A captured pawn left in a list would have position -1 and index outside its
        // path.
        for (auto* square : board.parts.squares) {
            for (auto* p : square->pawns) {
                EXPECT_EQ(p->path[static_cast<std::size_t>(p->currentPosition)], square) << c.name;
            }
        }
    }
}

TEST(PawnRules, ClassicLandingOnTwoOpponentPawnsLaysThreeSideBySide) {
    Board board;
    board.place(0, 0, 17);
    board.place(1, 0, indexOf(1, 20));
    board.place(1, 1, indexOf(1, 20));
    // Three steps from 17 bring a third pawn to square 20, where the two others are spared.
    board.controller().steps = 3;
    board.pawn(0, 0).MakeMovePC();
    settle(board);
    const float x = board.squareOf(0, 20).position().x;
    std::vector<float> offsets;
    for (auto* p : board.squareOf(0, 20).pawns) {
        offsets.push_back(p->rect.position().x - x);
        EXPECT_FLOAT_EQ(p->rect.scale().x, 0.9F);
    }
    // Sorting leaves only the spacing to check; which pawn stands where is the subject of the
    // stack layout test.
    std::sort(offsets.begin(), offsets.end());
    ASSERT_EQ(offsets.size(), 3U);
    EXPECT_NEAR(offsets[0], -6.667F, 0.01F);
    EXPECT_NEAR(offsets[1], 0.0F, 0.01F);
    EXPECT_NEAR(offsets[2], 6.667F, 0.01F);
}

TEST(PawnRules, JointsFormOnlyInMasterAndNotOnProtectedSquares) {
    struct Case {
        MyGameMode mode;
        int from;
        int other;
        bool joint;
    };
    // Each row moves three squares onto an own pawn: 17 to 20 on a plain square, and 5 to 8 on a
    // star square where pairing is refused even in Master.
    const Case cases[] = {{MyGameMode::Master, 17, 20, true},
                          {MyGameMode::Classic, 17, 20, false},
                          {MyGameMode::Master, 5, 8, false}};
    for (const auto& c : cases) {
        BoardOptions options;
        options.mode = c.mode;
        Board board(options);
        board.place(0, 1, c.other);
        board.place(0, 0, c.from);
        board.controller().steps = 3;
        board.pawn(0, 0).MakeMovePC();
        settle(board);
        auto& mover = board.pawn(0, 0);
        auto& other = board.pawn(0, 1);
        EXPECT_EQ(mover.inJoint(), c.joint);
        if (c.joint) {
            // The arriving pawn becomes the main one. It shows the picture for two pawns and its
            // partner's own top is hidden, so the pair looks like one piece.
            EXPECT_TRUE(mover.mainInJoint);
            EXPECT_EQ(mover.pawnInJoint, &other);
            EXPECT_FALSE(other.mainInJoint);
            EXPECT_EQ(other.pawnInJoint, &mover);
            EXPECT_TRUE(mover.pawnTopMultiple.active());
            EXPECT_FALSE(other.pawnTop.active());
        } else {
            // Two single pawns of one player share the square side by side.
            const float x = board.squareOf(0, c.other).position().x;
            // The pawns stand 10 apart around the centre, so each is 5 away. The absolute value
            // accepts either side.
            EXPECT_NEAR(std::abs(mover.rect.position().x - x), 5.0F, 0.01F);
            EXPECT_FLOAT_EQ(mover.rect.scale().x, 0.95F);
        }
    }
}

// The turn decision of a joint's move is taken once whichever pawn the move goes through, that
// is whichever of the two last hops completes first, and whether or not the joint splits.
TEST(PawnRules, AJointsMoveDecidesTheTurnExactlyOnce) {
    struct Case {
        bool throughMain;
        bool local;
        int from;  // 6: lands on the star square 8 and splits; 10: lands on 12 and stays a joint
    };
    for (const Case c : {Case{true, false, 6}, Case{false, false, 6}, Case{true, true, 6},
                         Case{false, true, 6}, Case{true, false, 10}, Case{false, true, 10}}) {
        BoardOptions options;
        options.mode = MyGameMode::Master;
        if (c.local) {
            options.localSeat = 0;
        }
        Board board(options);
        board.place(0, 0, c.from);
        board.place(0, 1, c.from);
        board.joint(0, 0, 1);
        // Each pawn walks half of 4: from 6 to the star square 8, or from 10 to 12.
        board.controller().steps = 4;
        auto& through = board.pawn(0, c.throughMain ? 0 : 1);
        // A human's move and a bot's move start through different methods, and both must end in a
        // single decision.
        if (c.local) {
            through.MakeMove();
        } else {
            through.MakeMovePC();
        }
        settle(board);
        // The clock runs on after the last hop so that a second, delayed decision would show up in
        // the counter below.
        board.run(1.5);
        const std::string name = std::string(c.throughMain ? "main" : "second") +
                                 (c.local ? " local " : " bot ") + std::to_string(c.from);
        EXPECT_EQ(board.flow->finishTurns, 1) << name;
        EXPECT_FALSE(board.controller().botRollPending()) << name;
        EXPECT_EQ(board.pawn(0, 0).currentPosition, c.from + 2) << name;
        EXPECT_EQ(board.pawn(0, 1).currentPosition, c.from + 2) << name;
        const bool split = c.from + 2 == 8;
        EXPECT_EQ(board.pawn(0, 0).inJoint(), !split) << name;
        EXPECT_EQ(board.pawn(0, 1).inJoint(), !split) << name;
        // Both pawns stay listed on the square whether they are still joined or now stand singly.
        EXPECT_EQ(board.squareOf(0, c.from + 2).pawns.size(), 2U) << name;
    }
}

TEST(PawnRules, AJointReachingHomeCountsTwoPawns) {
    // Starting from 0, the joint brings the count to 2 and earns a roll. Starting from 2, it
    // brings the count to 4, which ends the seat's game, so no further roll is queued.
    for (const int before : {0, 2}) {
        BoardOptions options;
        options.mode = MyGameMode::Master;
        Board board(options);
        // Opens the home stretch by hand, because Master keeps it locked until a capture.
        board.seat(0).canEnterHome = true;
        board.seat(0).finishedPawns = before;
        board.place(0, 0, 54);
        board.place(0, 1, 54);
        // Pawn 1 is the main pawn while the move below goes through pawn 0; both must still
        // arrive. Half of 4 takes them from 54 to 56.
        board.joint(0, 1, 0);
        board.controller().steps = 4;
        board.pawn(0, 0).MakeMovePC();
        settle(board);
        EXPECT_EQ(board.seat(0).finishedPawns, before + 2);
        EXPECT_EQ(board.pawn(0, 0).currentPosition, 56);
        EXPECT_EQ(board.pawn(0, 1).currentPosition, 56);
        if (before == 2) {
            EXPECT_EQ(board.flow->finishedGames, 1);
            EXPECT_FALSE(board.controller().botRollPending());
        } else {
            EXPECT_EQ(board.flow->finishedGames, 0);
            EXPECT_TRUE(board.controller().botRollPending());  // home earns another roll
        }
    }
}

TEST(PawnRules, QuickEndsTheSeatsGameWithItsFirstPawnHome) {
    BoardOptions options;
    options.mode = MyGameMode::Quick;
    Board board(options);
    board.seat(0).canEnterHome = true;
    // Three steps from 53 reach home at 56 exactly.
    board.place(0, 0, 53);
    board.controller().steps = 3;
    board.pawn(0, 0).MakeMovePC();
    settle(board);
    EXPECT_EQ(board.seat(0).finishedPawns, 1);
    EXPECT_EQ(board.flow->finishedGames, 1);
    EXPECT_FALSE(board.controller().botRollPending());
    // A pawn that is home has no legal move left, not even by one.
    EXPECT_FALSE(board.pawn(0, 0).CheckIfCanMove(1));
}

TEST(PawnRules, TheFirstCaptureLiftsTheHomeLock) {
    BoardOptions options;
    options.mode = MyGameMode::Master;
    Board board(options);
    board.place(0, 0, 17);
    // Pawn 1 waits at 48, where the value 3 would enter the home stretch at 51. It never moves, so
    // its changed answer below comes from the capture made by pawn 0.
    board.place(0, 1, 48);
    board.place(1, 0, indexOf(1, 20));
    EXPECT_TRUE(board.seat(0).homeLockObjects->active());
    EXPECT_FALSE(board.pawn(0, 1).CheckIfCanMove(3));
    board.controller().steps = 3;
    board.pawn(0, 0).MakeMovePC();
    settle(board);
    EXPECT_TRUE(board.seat(0).canEnterHome);
    EXPECT_FALSE(board.seat(0).homeLockObjects->active());
    EXPECT_TRUE(board.pawn(0, 1).CheckIfCanMove(3));
}

TEST(PawnRules, WalkingHopsOneSquareEvery13HundredthsWithStepSoundsInTurn) {
    Board board;
    auto& p = board.pawn(0, 0);
    board.place(0, 0, 10);
    // A second pawn shares the square so that the test can see it being centred once the first one
    // leaves.
    board.place(0, 1, 10);
    board.controller().steps = 3;
    p.MakeMovePC();
    EXPECT_FLOAT_EQ(p.rect.scale().x, 1.2F * p.initScale.x);
    // The pawn is taken off its old square's list as soon as the move starts, not when it arrives.
    EXPECT_FALSE(board.squareOf(0, 10).Contains(&p));
    // The pawn left behind stands alone at the square's own position.
    EXPECT_EQ(board.pawn(0, 1).rect.position(), board.squareOf(0, 10).position());
    // After 0.31 seconds two hops are complete and the third, begun at 0.26, is under way. Its
    // sound is already recorded, so sounds belong to the start of a hop. The next 0.13 seconds
    // pass its end at 0.39.
    board.run(0.13 * 2 + 0.05);
    EXPECT_TRUE(p.moving());
    EXPECT_EQ(board.engine->sounds(), (std::vector<std::string>{"step0", "step1", "step2"}));
    board.run(0.13);
    EXPECT_FALSE(p.moving());
    EXPECT_EQ(p.rect.position(), board.squareOf(0, 13).position());
    // The enlargement by 1.2 lasts only while the pawn walks.
    EXPECT_FLOAT_EQ(p.rect.scale().x, p.initScale.x);
    EXPECT_TRUE(board.squareOf(0, 13).Contains(&p));
}

TEST(PawnRules, StackLayoutSpacingAndScaleByCount) {
    struct Case {
        int n;
        float scale;
        std::vector<float> offsets;  // in layout order
    };
    // The offsets fit a total width of 20 shared by n pawns: the distance is 20 / n, so three
    // pawns stand 6.667 apart and four stand 5 apart, centred on the square. Each further pawn
    // takes 0.05 off the scale.
    const Case cases[] = {{1, 1.0F, {0}},
                          {2, 0.95F, {-5, 5}},
                          {3, 0.9F, {-6.667F, 0, 6.667F}},
                          {4, 0.85F, {-7.5F, -2.5F, 2.5F, 7.5F}}};
    for (const auto& c : cases) {
        BoardOptions options;
        options.localSeat = 0;
        Board board(options);
        // Arrival order: local pawn first, then seats 1, 2, 3; the layout puts the others
        // first, latest arrival first, and the local player's pawns last.
        std::vector<LudoPawnController*> arrivals{&board.pawn(0, 0), &board.pawn(1, 0),
                                                  &board.pawn(2, 0), &board.pawn(3, 0)};
        arrivals.resize(static_cast<std::size_t>(c.n));
        for (auto* p : arrivals) {
            // All pawns go to square 20, each through the index that its own seat uses for it.
            board.place(p->playerIndex, p->index, indexOf(p->playerIndex, 20));
        }
        // Takes the number of pawns and an index on the calling pawn's own path; for seat 0 the
        // index equals the square number.
        board.pawn(0, 0).RepositionPawns(c.n, 20);
        // Reverses the arrivals and leaves out the first, which is the local pawn, then appends
        // it. Four pawns give seats 3, 2, 1, 0; a single pawn gives an empty range and only the
        // local one.
        std::vector<LudoPawnController*> expectedOrder(arrivals.rbegin(), arrivals.rend() - 1);
        expectedOrder.push_back(arrivals.front());
        const float x = board.squareOf(0, 20).position().x;
        int lastDraw = -1;
        for (std::size_t k = 0; k < expectedOrder.size(); ++k) {
            EXPECT_NEAR(expectedOrder[k]->rect.position().x - x, c.offsets[k], 0.01F)
                << "n " << c.n << " k " << k;
            EXPECT_FLOAT_EQ(expectedOrder[k]->rect.scale().x, c.scale);
            // Draw order must rise strictly along the layout, which puts the local player's pawn
            // above the ones it overlaps.
            EXPECT_GT(expectedOrder[k]->rect.drawOrder(), lastDraw);
            lastDraw = expectedOrder[k]->rect.drawOrder();
        }
    }
}

TEST(PawnRules, GoingBackToBaseTakesTheJointPartnerAndPlaysNoStepSound) {
    BoardOptions options;
    options.mode = MyGameMode::Master;
    Board board(options);
    board.place(0, 0, 20);
    board.place(0, 1, 20);
    board.joint(0, 0, 1);
    // The call goes to the second pawn of the joint, and the main pawn has to follow it home.
    board.pawn(0, 1).GoToInitPosition(false);
    settle(board);
    for (int i : {0, 1}) {
        EXPECT_EQ(board.pawn(0, i).currentPosition, -1);
        EXPECT_FALSE(board.pawn(0, i).inJoint());
        // The second pawn's top is hidden while it is joined, so it must be visible again after
        // the split.
        EXPECT_TRUE(board.pawn(0, i).pawnTop.active());
        EXPECT_EQ(board.pawn(0, i).rect.position(), board.pawn(0, i).initPosition);
    }
    EXPECT_TRUE(board.squareOf(0, 20).pawns.empty());
    // One sound for each of the two pawns, and none of the step sounds of ordinary walking.
    EXPECT_EQ(board.engine->sounds(), (std::vector<std::string>{"killedPawn", "killedPawn"}));
    // A later layout of the square leaves the pawns in their base.
    board.place(1, 0, indexOf(1, 20));
    // Lays the square out again through seat 1's index 7. A pawn still listed there would be
    // pulled out of its base by this call.
    board.pawn(1, 0).RepositionPawns(1, indexOf(1, 20));
    EXPECT_EQ(board.pawn(0, 0).rect.position(), board.pawn(0, 0).initPosition);
}
