// An offline match against bots in the window's engine, played the way a person plays it: mouse
// presses on the die and on a highlighted pawn, at the items' places in the window.

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "EngineFixture.h"
#include "LaunchOptions.h"
#include "Scenes.h"
#include "board/GameDiceController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "match/GameGUIController.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo::app::test {
namespace {

// Runs a whole offline match in a real window and plays it with mouse clicks. SetUp builds the
// engine, hands it to the App and starts it; startMatch then registers the scenes, applies the
// launch options and loads the game scene. From there the tests poll through waitFor: they ask the
// game state whose turn it is, look for a pawn or die that can be pressed, click it and wait for
// the answer. App owns the engine, and engine_ is a borrowed pointer into it.
class OfflineMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Set before the engine is built, so that cache files looked up through this variable land
        // in the temporary directory and not in the user's own cache.
        qputenv("XDG_CACHE_HOME", dir_.filePath(QStringLiteral("cache")).toUtf8());
        QtEngine::Options options;
        options.settingsFile = dir_.filePath(QStringLiteral("ludo.conf"));
        options.seed = 11;
        auto owned = std::make_unique<QtEngine>(options);
        // Taken before the unique_ptr is moved into App below; afterwards this is the test's only
        // direct way to the engine.
        engine_ = owned.get();
        engine_->log().setCapture(true);
        app_ = std::make_unique<platform::App>(std::move(owned), platform::Services{});
        // Work the engine dispatches is run through app_->run, the same entry the tests use when
        // they change game state. It is installed before start.
        engine_->setDispatcher([this](const std::function<void()>& run) { app_->run(run); });
        engine_->window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&engine_->window()));
        engine_->start();
    }
    void TearDown() override {
        // Destroys the engine along with the App, so engine_ dangles until the next line clears
        // it. If SetUp stopped early, app_ is null and the reset does nothing.
        app_.reset();
        engine_ = nullptr;
    }

    // The order matters: scenes are registered before one is loaded by name, and the options are
    // in GameManager before the game scene starts. Returns once AllPlayersReady is set. mode and
    // players come from the test, the rest is fixed here.
    void startMatch(int players, MyGameMode mode, double timeScale) {
        LaunchOptions launch;
        launch.offline = true;
        launch.players = players;
        launch.mode = mode;
        launch.name = QStringLiteral("Tester");
        registerScenes(*app_, *engine_, launch);
        app_->scheduler().setTimeScale(timeScale);
        app_->run([&] { applyLaunchOptions(launch, app_->state<GameManager>()); });
        bool started = false;
        app_->run([&] { started = app_->loadSceneNow("GameScene"); });
        ASSERT_TRUE(started) << "the game scene did not start";
        ASSERT_TRUE(waitFor([this] { return gui() != nullptr && gui()->AllPlayersReady; }, 5000))
            << "the match never started";
    }

    GameGUIController* gui() const { return app_->findSceneComponent<GameGUIController>(); }

    // The local player while it is their turn, else null: no game scene, no current player, or
    // another player's id. The pointer is borrowed from GameManager, so callers ask again after
    // each wait and do not keep it over a change of turn.
    PlayerObject* myTurn() const {
        GameGUIController* g = gui();
        auto& gm = app_->state<GameManager>();
        if (g == nullptr || gm.currentPlayer == nullptr || gm.currentPlayer->id != g->myId) {
            return nullptr;
        }
        return gm.currentPlayer.get();
    }

    // Both parts are needed: an object can be interactable itself and still be hidden by a parent.
    static bool offered(const platform::UiObject& o) {
        return o.interactable() && o.activeInHierarchy();
    }

    // The first pawn in the player's own order that is both lit and pressable, or null. Going
    // through myTurn keeps the bots' pawns out.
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

    // Null unless it is the local player's turn and their die takes presses, so waiting for a
    // non-null result also waits out the bots' turns.
    platform::UiObject* offeredDie() const {
        PlayerObject* me = myTurn();
        if (me == nullptr || me->dice == nullptr || !offered(me->dice->button)) {
            return nullptr;
        }
        return &me->dice->button;
    }

    // A left click at the middle of the object's item, in window coordinates.
    void press(platform::UiObject& object) {
        QQuickItem* item = static_cast<QtUiObject&>(object).item();
        ASSERT_NE(item, nullptr);
        // mapToScene applies the position, scale and rotation of the item and its parents. An item
        // 40 by 40 is clicked at its own (20, 20), wherever that falls in the window.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&engine_->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Presses whatever the local player is offered now: a highlighted pawn first, else the die.
    bool playOnePress() {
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

    bool resultsShown() {
        // The window may exist in the scene while hidden, so finding it is not enough; it must
        // also be shown.
        auto* window = engine_->find("GameGUIController/GameFinishWindow/Window");
        return window != nullptr && window->activeInHierarchy();
    }

    QTemporaryDir dir_;
    QtEngine* engine_ = nullptr;
    std::unique_ptr<platform::App> app_;
};

TEST_F(OfflineMatchTest, PressingTheDieThenAHighlightedPawnMovesThatPawn) {
    startMatch(2, MyGameMode::Classic, 4.0);
    // Roll until a pawn is offered (in base a pawn needs a six), then press it.
    LudoPawnController* pawn = nullptr;
    // The limit of 60 makes a pawn that is never offered end in the assertion below and not in an
    // endless loop.
    for (int roll = 0; roll < 60 && pawn == nullptr; ++roll) {
        ASSERT_TRUE(waitFor([this] { return offeredDie() != nullptr; }, 20000))
            << "the local player's die was never offered";
        platform::UiObject* die = offeredDie();
        press(*die);
        // The die ceasing to take presses is the sign that the click was received. Without this
        // wait the next check could still see the state from before the roll.
        ASSERT_TRUE(waitFor([die] { return !die->interactable(); }, 1000))
            << "the press on the die did not roll it";
        // The result is left unused because both outcomes are fine: a pawn is offered, or the turn
        // has passed on. In the second case pawn stays null and the loop rolls again.
        waitFor([this] { return highlightedPawn() != nullptr || myTurn() == nullptr; }, 5000);
        pawn = highlightedPawn();
    }
    ASSERT_NE(pawn, nullptr) << "no pawn was ever offered";
    // The place on the track and the item's place in the window are both noted before the press,
    // since each is compared separately: first the game's state must change, then the picture must
    // follow.
    const int before = pawn->currentPosition;
    QQuickItem* item = static_cast<QtUiObject&>(pawn->object()).item();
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
    // A failed assertion inside startMatch returns only from that helper, so the pointer is
    // checked again before use.
    ASSERT_NE(match, nullptr);
    ASSERT_EQ(match->playerObjects.size(), 4U);
    int presses = 0;
    // The condition does the playing as well as the checking. Each pass looks for the results,
    // makes at most one press, lets events run for a moment and returns false, so the end is
    // noticed on a following pass.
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
    EXPECT_GT(presses, 0);
    int rows = 0;
    for (int r = 0; r < 4; ++r) {
        auto* row =
            engine_->find("GameGUIController/GameFinishWindow/AvatarsMain/" + std::to_string(r));
        ASSERT_NE(row, nullptr);
        // All four row objects must exist, but only the active ones count as filled.
        rows += row->active() ? 1 : 0;
    }
    EXPECT_EQ(rows, 4) << "every participant has a row in the results";
    EXPECT_TRUE(match->FinishWindowActive);
    // Kept for a look when asked for, as the other scene pictures.
    const QString dir = qEnvironmentVariable("LUDO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QTest::qWait(300);
        EXPECT_TRUE(engine_->saveScreenshot(dir + QStringLiteral("/offline-results.png")));
    }
}

}  // namespace
}  // namespace ludo::app::test
