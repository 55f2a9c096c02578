// An offline match against bots in the window's engine, played the way a person plays it: mouse
// presses on the die and on a highlighted pawn at the items' places in the window, or keys alone.

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <array>

#include "EngineFixture.h"
#include "LaunchOptions.h"
#include "Scenes.h"
#include "board/GameDiceController.h"
#include "board/LudoGameController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "match/GameFinishWindowController.h"
#include "match/GameGUIController.h"
#include "match/PlayerAvatarController.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo::app::test {
namespace {

// Plays offline matches in the engine's window and reads the result back from the game's
// controllers. startMatch comes first in a test: it hands the launch options to GameManager, loads
// the game scene and waits until the players are ready. myTurn is the gate for the lookups of
// pawns and die, which find nothing while the turn belongs to someone else. The tests poll those
// lookups with waitFor, act on what is offered, then poll again for the game's answer. The outcome
// texts at the end are checked without a window.
class OfflineMatchTest : public AppFixture {
protected:
    OfflineMatchTest() : AppFixture(11) {}

    // A failed ASSERT here returns from this helper only and the test body goes on, so a test that
    // uses the match directly checks gui() again first.
    void startMatch(int players, MyGameMode mode, double timeScale) {
        LaunchOptions launch;
        launch.offline = true;
        launch.players = players;
        launch.mode = mode;
        launch.name = QStringLiteral("Tester");
        registerScenes(*app_, *engine_, launch);
        app_->scheduler().setTimeScale(timeScale);
        // The options go into GameManager before the scene is loaded, so that the match is set up
        // from them and not from the state left by the start of the app.
        app_->run([&] { applyLaunchOptions(launch, app_->state<GameManager>()); });
        bool started = false;
        app_->run([&] { started = app_->loadSceneNow("GameScene"); });
        ASSERT_TRUE(started) << "the game scene did not start";
        // A loaded scene is not yet a running match: the component may still be missing, hence the
        // null check, and the players become ready some time later.
        ASSERT_TRUE(waitFor([this] { return gui() != nullptr && gui()->AllPlayersReady(); }, 5000))
            << "the match never started";
    }

    // Null whenever the game scene is not loaded. The tests rely on that and take a null here as
    // proof that the match was left.
    GameGUIController* gui() const { return app_->findSceneComponent<GameGUIController>(); }

    // Compares ids to tell the local player's turn from a bot's. The result is null without a
    // match, before a current player is set and during other turns. The pointer is borrowed from
    // GameManager, so ask again after a wait instead of keeping it.
    PlayerObject* myTurn() const {
        GameGUIController* g = gui();
        auto& gm = app_->state<GameManager>();
        if (g == nullptr || gm.currentPlayer == nullptr || gm.currentPlayer->id != g->myId) {
            return nullptr;
        }
        return gm.currentPlayer.get();
    }

    // Both conditions are needed: a control can still be interactable while a parent hides it, and
    // nobody could press it then.
    static bool offered(const platform::UiObject& o) {
        return o.interactable() && o.activeInHierarchy();
    }

    // Gives the first match in the order of the player's pawns and skips empty entries. The
    // highlight alone is not enough, as the pawn must also take a press.
    LudoPawnController* highlightedPawn() const {
        if (PlayerObject* me = myTurn()) {
            for (LudoPawnController* pawn : me->pawns) {
                if (pawn != nullptr && pawn->highlight.active() && offered(pawn->object())) {
                    return pawn;
                }
            }
        }
        return nullptr;
    }

    // Points into the dice controller, which keeps the button. The pointer stays useful after the
    // offer ends, so a caller can watch the same button turn non-interactable.
    platform::UiObject* offeredDie() const {
        PlayerObject* me = myTurn();
        if (me == nullptr || me->dice == nullptr || !offered(me->dice->button)) {
            return nullptr;
        }
        return &me->dice->button;
    }

    // A left click at the middle of the object's item, in window coordinates.
    void press(platform::UiObject& object) {
        // The cast is unchecked and relies on the window's engine making its objects as
        // QtUiObject.
        QQuickItem* item = static_cast<QtUiObject&>(object).item();
        ASSERT_NE(item, nullptr);
        // The middle is taken in the item's own coordinates and then mapped, so the places and
        // scales of its parents count. An unscaled 40 by 40 item at (100, 200) is pressed at (120,
        // 220).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&engine_->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Presses whatever the local player is offered now: a highlighted pawn first, else the die.
    bool playOnePress() {
        // True means only that a press was sent, not that the game accepted it.
        if (LudoPawnController* pawn = highlightedPawn()) {
            press(pawn->object());
            return true;
        }
        if (platform::UiObject* die = offeredDie()) {
            press(*die);
            return true;
        }
        return false;
    }

    // Applies the same test as highlightedPawn but collects every match, in pawn order, so front()
    // is the pawn that highlightedPawn would return.
    std::vector<LudoPawnController*> highlightedPawns() const {
        std::vector<LudoPawnController*> found;
        if (PlayerObject* me = myTurn()) {
            for (LudoPawnController* pawn : me->pawns) {
                if (pawn != nullptr && pawn->highlight.active() && offered(pawn->object())) {
                    found.push_back(pawn);
                }
            }
        }
        return found;
    }

    // While the local player chooses: exactly the pawns the rules let move are marked, and
    // every other pawn on the board is faded.
    void expectChoiceFollowsTheRules() {
        PlayerObject* me = myTurn();
        ASSERT_NE(me, nullptr);
        auto* board = app_->findSceneComponent<LudoGameController>();
        ASSERT_NE(board, nullptr);
        const int value = board->steps;
        int legal = 0;
        for (LudoPawnController* pawn : me->pawns) {
            // The rule is asked again for each pawn and compared with what is shown. With a die of
            // 3 and legal moves for pawns 0 and 2, those two must be highlighted and not dimmed,
            // and pawns 1 and 3 the reverse.
            const bool allowed = pawn->IsLegalMove(value);
            legal += allowed ? 1 : 0;
            EXPECT_EQ(pawn->highlight.active(), allowed)
                << "pawn " << pawn->index << ", die " << value;
            EXPECT_EQ(pawn->dimmed.active(), !allowed)
                << "pawn " << pawn->index << ", die " << value;
        }
        // Callers come here as soon as one pawn is highlighted, so a highlight on a single movable
        // pawn fails at this line.
        EXPECT_GE(legal, 2) << "a choice is offered only between two pawns or more";
        GameGUIController* match = gui();
        ASSERT_NE(match, nullptr);
        const std::size_t seats = match->playerObjects.size();
        for (std::size_t k = 0; k < seats; ++k) {
            const PlayerObject* other = match->playerObjects[k].get();
            // The local player's pawns were checked above by other rules, and are recognised here
            // by the pointer itself.
            if (other == me) {
                continue;
            }
            for (LudoPawnController* pawn : other->pawns) {
                EXPECT_FALSE(pawn->highlight.active());
                // A pawn whose object is switched off shows nothing to fade, so it passes without
                // being dimmed.
                EXPECT_TRUE(pawn->dimmed.active() || !pawn->object().active());
            }
        }
    }

    void key(Qt::Key k) { QTest::keyClick(&engine_->window(), k); }

    // The result of find is dereferenced unchecked, so call this only while the game scene is
    // loaded. The dialog's object is there even when hidden, which lets the tests poll its active
    // state.
    platform::UiObject& leaveDialog() {
        return *engine_->find("GameGUIController/LeaveConfirmation");
    }

    // Polled from the start of a match, so a missing window simply counts as not shown.
    bool resultsShown() {
        auto* window = engine_->find("GameGUIController/GameFinishWindow/Window");
        return window != nullptr && window->activeInHierarchy();
    }
};

TEST_F(OfflineMatchTest, PressingTheDieThenAHighlightedPawnMovesThatPawn) {
    startMatch(2, MyGameMode::Classic, 4.0);
    // Roll until a pawn is offered (in base a pawn needs a six), then press it.
    LudoPawnController* pawn = nullptr;
    // The number of rolls is bounded so that a match which never offers a pawn fails instead of
    // looping for ever.
    for (int roll = 0; roll < 60 && pawn == nullptr; ++roll) {
        // This wait may span the bot's whole turn, which is why it is much longer than the waits
        // for an answer to a press.
        ASSERT_TRUE(waitFor([this] { return offeredDie() != nullptr; }, 20000))
            << "the local player's die was never offered";
        platform::UiObject* die = offeredDie();
        press(*die);
        // The button has to go dead before the result is read. Otherwise a lost press would look
        // like a roll that offered no pawn.
        ASSERT_TRUE(waitFor([die] { return !die->interactable(); }, 1000))
            << "the press on the die did not roll it";
        // The result is ignored on purpose. The wait ends early when a pawn is offered or the turn
        // has passed; if neither happens it runs out, and the loop looks for the die again.
        waitFor([this] { return highlightedPawn() != nullptr || myTurn() == nullptr; }, 5000);
        pawn = highlightedPawn();
    }
    ASSERT_NE(pawn, nullptr) << "no pawn was ever offered";
    const int before = pawn->currentPosition;
    QQuickItem* item = static_cast<QtUiObject&>(pawn->object()).item();
    // The position in the rules and the place on screen are recorded separately, because the first
    // can change while the item has not moved yet.
    const QPointF placeBefore = item->position();
    press(pawn->object());
    ASSERT_TRUE(waitFor([&] { return pawn->currentPosition != before; }, 5000))
        << "the pressed pawn did not move";
    EXPECT_GT(pawn->currentPosition, before);
    EXPECT_TRUE(waitFor([&] { return item->position() != placeBefore; }, 2000))
        << "the pawn's item stayed where it was";
    EXPECT_FALSE(pawn->highlight.active());
}

TEST_F(OfflineMatchTest, FourPlayerMatchAgainstBotsRunsToTheResults) {
    startMatch(4, MyGameMode::Quick, 40.0);
    GameGUIController* match = gui();
    ASSERT_NE(match, nullptr);
    ASSERT_EQ(match->playerObjects.size(), 4U);
    int presses = 0;
    // The condition does the playing as well as the checking: each poll that finds no results
    // makes at most one press and then lets events run.
    const bool finished = waitFor(
        [&] {
            if (resultsShown()) {
                return true;
            }
            // One press at a time: the next only once the engine has answered the last.
            presses += playOnePress() ? 1 : 0;
            QTest::qWait(20);
            return false;
        },
        150000);
    ASSERT_TRUE(finished) << "no results after " << presses << " presses";
    // Without this the test would also pass if the match ended with the local player never having
    // been offered anything.
    EXPECT_GT(presses, 0);
    int rows = 0;
    for (int r = 0; r < 4; ++r) {
        auto* row =
            engine_->find("GameGUIController/GameFinishWindow/AvatarsMain/" + std::to_string(r));
        ASSERT_NE(row, nullptr);
        rows += row->active() ? 1 : 0;
    }
    EXPECT_EQ(rows, 4) << "every participant has a row in the results";
    EXPECT_TRUE(match->FinishWindowActive());
    // Kept for a look when asked for, as the other scene pictures.
    const QString dir = qEnvironmentVariable("LUDO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QTest::qWait(300);
        EXPECT_TRUE(engine_->saveScreenshot(dir + QStringLiteral("/offline-results.png")));
    }
}

TEST_F(OfflineMatchTest, KeysAlonePlayAWholeMatchToTheResults) {
    startMatch(2, MyGameMode::Quick, 40.0);
    int rolls = 0;
    int choices = 0;
    const bool finished = waitFor(
        [&] {
            if (resultsShown()) {
                return true;
            }
            // The list is a copy taken before any key is sent, so the same pawns can still be
            // examined after the choice has cleared their highlights.
            const auto pawns = highlightedPawns();
            if (!pawns.empty()) {
                // The marks are checked before the key press, since choosing a pawn removes them.
                expectChoiceFollowsTheRules();
                // Both ways of choosing: the pawn's number, or an arrow to mark it and Enter.
                if (choices++ % 2 == 0) {
                    // Qt's digit keys have consecutive codes, so a pawn with index 2 is chosen by
                    // Key_1 + 2, which is Key_3. Taking the last pawn offered shows that the
                    // number really selects, as the first would be the easy default.
                    key(static_cast<Qt::Key>(Qt::Key_1 + pawns[pawns.size() - 1]->index));
                } else {
                    key(Qt::Key_Right);
                    // The first press of the arrow must land on the first highlighted pawn, not
                    // merely on pawn 0.
                    EXPECT_TRUE(pawns.front()->keyFocus.active()) << "the arrow marked no pawn";
                    key(Qt::Key_Return);
                }
                // Any choice ends the highlight of all the pawns, so watching the first one works
                // even when the last was chosen.
                waitFor([&] { return !pawns.front()->highlight.active(); }, 2000);
            } else if (offeredDie() != nullptr) {
                // Even rolls use the space bar and odd ones Key_Enter, which in Qt is the keypad's
                // Enter; the main one is Key_Return.
                key(rolls++ % 2 == 0 ? Qt::Key_Space : Qt::Key_Enter);
                // Waiting for the die to be withdrawn keeps the next poll from sending a second
                // key for the same roll.
                waitFor([this] { return offeredDie() == nullptr; }, 2000);
            }
            QTest::qWait(10);
            return false;
        },
        150000);
    ASSERT_TRUE(finished) << "no results after " << rolls << " rolls and " << choices << " choices";
    EXPECT_GT(rolls, 0);
    // Choice 0 goes by number and choice 1 by arrow, so two choices are the least that cover both
    // ways.
    EXPECT_GT(choices, 1) << "the match never offered a choice by both ways";
    const std::string outcome = engine_->find("GameGUIController/GameFinishWindow/Outcome")->text();
    EXPECT_TRUE(outcome == "You won" || outcome == "You lost") << outcome;
    // Nobody is signed in to this match started from the command line: no coins to charge, so
    // none at stake either way.
    EXPECT_EQ(engine_->find("GameGUIController/GameFinishWindow/CoinsResult")->text(), "0");
    EXPECT_FALSE(engine_->find("GameGUIController/GameFinishWindow/roomCodeRow")->active())
        << "an offline match has no room code to show";
    // Esc on the results leaves for the menu, as their exit button does.
    key(Qt::Key_Escape);
    EXPECT_TRUE(waitFor([this] { return gui() == nullptr; }, 5000)) << "Esc left no results";
}

TEST_F(OfflineMatchTest, TheLeaveConfirmationStaysOrLeaves) {
    struct Case {
        const char* name;
        bool byEsc;      // opened by Esc, else by the exit button
        Qt::Key answer;  // Qt::Key_unknown: a press on the answer button
        bool leave;
    };
    const Case cases[] = {
        {"stay button", false, Qt::Key_unknown, false},
        {"Esc answers stay", true, Qt::Key_Escape, false},
        {"Enter on the focused stay", true, Qt::Key_Return, false},
        {"leave button", false, Qt::Key_unknown, true},
        {"Tab to leave and Enter", true, Qt::Key_Tab, true},
    };
    // The stay answers share this one match, so each must leave the dialog closed and the match
    // running for the next.
    startMatch(2, MyGameMode::Classic, 1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(gui(), nullptr);
        if (c.byEsc) {
            key(Qt::Key_Escape);
        } else {
            press(*engine_->find("GameGUIController/ExitButton"));
        }
        // The whole chain of parents must be active here, since only then is the question really
        // on screen.
        ASSERT_TRUE(waitFor([this] { return leaveDialog().activeInHierarchy(); }, 2000))
            << "no confirmation asked";
        EXPECT_NE(gui(), nullptr) << "the match was left before the answer";
        if (c.answer == Qt::Key_unknown) {
            press(*engine_->find(std::string("GameGUIController/LeaveConfirmation/") +
                                 (c.leave ? "LeaveButton" : "StayButton")));
        } else if (c.answer == Qt::Key_Tab) {
            key(Qt::Key_Tab);
            key(Qt::Key_Return);
        } else {
            key(c.answer);
        }
        if (c.leave) {
            EXPECT_TRUE(waitFor([this] { return gui() == nullptr; }, 5000)) << "still in the match";
            EXPECT_EQ(app_->state<GameManager>().offlineMode, false)
                << "leaving resets the match data as the exit did";
            return;
        }
        EXPECT_TRUE(waitFor([this] { return !leaveDialog().active(); }, 2000));
        EXPECT_NE(gui(), nullptr) << "staying left the match";
    }
}

TEST_F(OfflineMatchTest, ClosingTheWindowInARunningMatchAsksFirst) {
    startMatch(2, MyGameMode::Classic, 1.0);
    ASSERT_NE(gui(), nullptr);
    // The window manager's close (the title bar's x, Alt+F4) is held for the question.
    EXPECT_FALSE(engine_->window().close());
    ASSERT_TRUE(waitFor([this] { return leaveDialog().activeInHierarchy(); }, 2000));
    EXPECT_TRUE(engine_->window().isVisible());
    EXPECT_NE(gui(), nullptr);
    press(*engine_->find("GameGUIController/LeaveConfirmation/StayButton"));
    EXPECT_TRUE(waitFor([this] { return !leaveDialog().active(); }, 2000));
    EXPECT_NE(gui(), nullptr);
}

TEST_F(OfflineMatchTest, ATwoPlayerTableShowsOnlyTheSeatsInPlay) {
    startMatch(2, MyGameMode::Classic, 1.0);
    GameGUIController* match = gui();
    ASSERT_NE(match, nullptr);
    // Starts with every seat empty; the loop below marks the seats that a player really uses.
    std::array<bool, 4> seated{};
    const std::size_t count = match->playerObjects.size();
    for (std::size_t k = 0; k < count; ++k) {
        const PlayerObject* player = match->playerObjects[k].get();
        ASSERT_NE(player->dice, nullptr);
        for (int s = 0; s < 4; ++s) {
            // A player's place in playerObjects need not be the seat number, so the seat is found
            // by whose die it is. Players holding dice 0 and 2 give true, false, true, false.
            seated[static_cast<std::size_t>(s)] |=
                player->dice == match->PlayersDices[static_cast<std::size_t>(s)];
        }
    }
    int shown = 0;
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        const auto i = static_cast<std::size_t>(s);
        // Avatar, die and pawns are each compared with the same flag, so a seat is shown
        // completely or not at all.
        EXPECT_EQ(match->Players[i]->object().activeInHierarchy(), seated[i]);
        EXPECT_EQ(match->PlayersDices[i]->object().activeInHierarchy(), seated[i]);
        for (platform::UiObject* pawn : match->PlayersPawns[i].objectsArray) {
            EXPECT_EQ(pawn->activeInHierarchy(), seated[i]);
        }
        shown += seated[i] ? 1 : 0;
    }
    // The loop only compares shown with seated and would pass with no seats marked, so the number
    // is checked too.
    EXPECT_EQ(shown, 2);
}

TEST(MatchOutcome, TheResultsNameThePlaceAndTheCoins) {
    using Outcome = GameFinishWindowController::MyOutcome;
    struct Case {
        Outcome outcome;
        const char* text;
    };
    // Only the places between first and last are named. Of four, 2 gives "You finished 2nd" but 4
    // gives "You lost"; of two, 2 is already the last place. Place 0 also counts as lost.
    const Case cases[] = {
        {{1, 2, 0, false}, "You won"},          {{2, 2, 0, false}, "You lost"},
        {{0, 4, 0, false}, "You lost"},         {{2, 4, 0, false}, "You finished 2nd"},
        {{3, 4, 0, false}, "You finished 3rd"}, {{4, 4, 0, false}, "You lost"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameFinishWindowController::outcomeText(c.outcome), c.text)
            << c.outcome.place << " of " << c.outcome.participants;
    }
    // A gain carries a plus sign, a loss its minus and zero no sign; large amounts stay plain
    // digits without separators.
    EXPECT_EQ(GameFinishWindowController::coinsText(150), "+150");
    EXPECT_EQ(GameFinishWindowController::coinsText(-15000000), "-15000000");
    EXPECT_EQ(GameFinishWindowController::coinsText(0), "0");
}

}  // namespace
}  // namespace ludo::app::test
