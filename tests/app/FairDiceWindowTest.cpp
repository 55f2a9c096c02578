// The proof of fair dice in the real window, at a phone's and a large window's size: the
// results window's "Fair dice ✓" line appears once the revealed seed keeps the commitment, the
// keyboard opens the proof window, which is readable, named and reached by Tab, saves the proof
// as a file `ludo-sim verify` reads and closes again; a reveal that breaks the commitment says
// the dice are not proved. Each window is kept as a picture (set LUDO_SCREENSHOT_DIR).

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

#include "EngineFixture.h"
#include "LaunchOptions.h"
#include "PhoneSizes.h"
#include "Scenes.h"
#include "WindowChecks.h"
#include "match/FairDiceController.h"
#include "match/GameFinishWindowController.h"
#include "match/GameGUIController.h"
#include "referee/MatchDice.h"
#include "state/GameManager.h"

namespace ludo::app::test {
namespace {

// Scene paths are joined with slashes; the tests reach a window's parts by appending to these,
// such as "/Seed".
const std::string kLine = "GameGUIController/GameFinishWindow/FairDice";
const std::string kProof = "GameGUIController/FairDiceWindow";

// Each test runs once per window size. SetUp brings an offline two-player match to the point where
// its players are ready, and the tests then feed the results and the proof in by hand. The app
// owns the engine, and engine_ only borrows it.
class FairDiceWindowTest : public ::testing::TestWithParam<QSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QtEngine::Options options;
        options.settingsFile = dir_.filePath(QStringLiteral("ludo.conf"));
        options.seed = 5;
        auto owned = std::make_unique<QtEngine>(options);
        engine_ = owned.get();
        engine_->log().setCapture(true);
        app_ = std::make_unique<platform::App>(std::move(owned), platform::Services{});
        engine_->setDispatcher([this](const std::function<void()>& run) { app_->run(run); });
        // Resized before it is shown, so the window is first exposed at the size under test.
        engine_->window().resize(GetParam());
        engine_->window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&engine_->window()));
        engine_->start();
        LaunchOptions launch;
        launch.offline = true;
        launch.players = 2;
        launch.mode = MyGameMode::Classic;
        launch.name = QStringLiteral("Tester");
        registerScenes(*app_, *engine_, launch);
        // GameManager takes the offline, two-player choice before GameScene loads, so the scene
        // starts from it.
        app_->run([&] { applyLaunchOptions(launch, app_->state<GameManager>()); });
        bool started = false;
        app_->run([&] { started = app_->loadSceneNow("GameScene"); });
        ASSERT_TRUE(started);
        // The controller is looked up again on each check and tested for null first, as the
        // players become ready some frames after the scene has loaded.
        ASSERT_TRUE(waitFor([this] { return gui() != nullptr && gui()->AllPlayersReady(); }, 5000));
    }
    void TearDown() override {
        app_.reset();
        engine_ = nullptr;
    }

    GameGUIController* gui() const { return app_->findSceneComponent<GameGUIController>(); }
    FairDiceController* dice() const { return app_->findSceneComponent<FairDiceController>(); }
    // Null for a missing object, so callers can poll a path before it exists; text then gives an
    // empty string.
    QQuickItem* item(const std::string& path) {
        auto* found = engine_->find(path);
        return found != nullptr ? static_cast<QtUiObject*>(found)->item() : nullptr;
    }
    bool shownItem(const std::string& path) {
        auto* found = engine_->find(path);
        return found != nullptr && found->activeInHierarchy();
    }
    QString text(const std::string& path) {
        QQuickItem* at = item(path);
        return at != nullptr ? at->property("text").toString() : QString();
    }

    // The match's results, as its end shows them, and the dice's proof as the server sends it.
    void showResults(const rules::DiceProof& proof, const std::string& commitment) {
        GameGUIController* g = gui();
        FairDiceController* controller = dice();
        ASSERT_TRUE(g != nullptr && controller != nullptr);
        // The reveal is judged against the commitment, so the commitment goes in first. Passing
        // one that does not belong to the proof is how a test makes the reveal fail.
        app_->run([&] {
            GameFinishWindowController::MyOutcome outcome{1, 2, 500, false};
            g->GameFinishWindow.showWindow(g->playerObjects, {}, 1000, 0, "", g->myId, outcome);
            controller->OnDiceCommitment(commitment);
            controller->OnDiceReveal(proof);
        });
        // A failed ASSERT returns from this helper only, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitFor([&] { return shownItem(kLine); }));
    }
    // The draws alternate between seats 0 and 1, so the default 60 rolls give 30 to each. The
    // count shows up again in the texts the tests expect.
    static rules::DiceProof playedProof(int rolls = 60) {
        referee::MatchDice matchDice;
        matchDice.botSchedule(20);
        for (int n = 0; n < rolls; ++n) {
            matchDice.draw(n % 2);
        }
        return matchDice.proof();
    }
    void focusByTab(const std::string& path) {
        QQuickItem* target = item(path);
        ASSERT_NE(target, nullptr) << path;
        // Twenty presses bound the search: a target outside the Tab order ends in the failure
        // below instead of an endless loop. A target that already has focus needs no press.
        for (int i = 0; i < 20 && !target->hasActiveFocus(); ++i) {
            QTest::keyClick(&engine_->window(), Qt::Key_Tab);
        }
        ASSERT_TRUE(target->hasActiveFocus()) << path << " is never reached by Tab";
    }
    // The largest centred 360 by 640 area, scaled evenly to fit the window. A window of 720 by
    // 1000 gives min(2, 1.5625) = 1.5625, so the stage is 562.5 wide and 1000 high, with 78.75
    // free on the left and right.
    QRectF stage() {
        const QSizeF size = engine_->window().size();
        const qreal scale = std::min(size.width() / 360, size.height() / 640);
        return {(size.width() - 360 * scale) / 2, (size.height() - 640 * scale) / 2, 360 * scale,
                640 * scale};
    }
    void look(const std::string& path, const QString& name) {
        SCOPED_TRACE(path);
        QQuickItem* screen = item(path);
        ASSERT_NE(screen, nullptr);
        // Gives the window time to settle before it is measured and pictured.
        QTest::qWait(300);
        const QStringList layout = layoutFaults(screen, stage());
        // The layout and keyboard checks use EXPECT, so the picture is still taken when they fail
        // and shows what went wrong.
        EXPECT_TRUE(layout.isEmpty()) << layout.join(QLatin1Char('\n')).toStdString();
        const QStringList keys = keyboardFaults(engine_->window(), screen);
        EXPECT_TRUE(keys.isEmpty()) << keys.join(QLatin1Char('\n')).toStdString();
        const QSize size = GetParam();
        // The size is part of the name, so runs at different sizes keep separate pictures: 360 by
        // 640 gives "results-fair-dice-360x640.png". The folder goes away with the fixture, hence
        // the call to keepInScreenshotDir after the save.
        const QString file = dir_.filePath(
            QStringLiteral("%1-%2x%3.png").arg(name).arg(size.width()).arg(size.height()));
        const QImage image = engine_->window().grabWindow();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(file));
        keepInScreenshotDir(file);
    }

    QTemporaryDir dir_;
    QtEngine* engine_ = nullptr;
    std::unique_ptr<platform::App> app_;
};

TEST_P(FairDiceWindowTest, TheKeyboardOpensTheProofWhichIsReadableAndSavesAFileThatVerifies) {
    const rules::DiceProof proof = playedProof();
    ASSERT_NO_FATAL_FAILURE(showResults(proof, proof.commitmentHex));
    EXPECT_EQ(text(kLine), QStringLiteral("Fair dice ✓"));
    look("GameGUIController/GameFinishWindow/Window", QStringLiteral("results-fair-dice"));

    focusByTab(kLine);
    // Return acts on whatever has focus, so focusByTab must have succeeded for the key to reach
    // the line.
    QTest::keyClick(&engine_->window(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return shownItem(kProof); }));
    EXPECT_EQ(text(kProof + "/Commitment").toStdString(), proof.commitmentHex);
    EXPECT_EQ(text(kProof + "/Seed").toStdString(), proof.seedHex);
    // The space after the number pins the whole first roll: a roll of 1 would not match a text
    // that starts with 12.
    EXPECT_TRUE(text(kProof + "/Rolls").startsWith(QString::number(proof.rolls[0].value) + " "));
    EXPECT_TRUE(text(kProof + "/Verdict").contains(QStringLiteral("all 60 rolls")));
    look(kProof, QStringLiteral("fair-dice-proof"));

    focusByTab(kProof + "/SaveButton");
    QTest::keyClick(&engine_->window(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return text(kProof + "/Saved").startsWith("Saved to "); }))
        << text(kProof + "/Saved").toStdString();
    // The label is the only place the test learns the file's path from, so the nine characters of
    // "Saved to " are cut off and the rest is opened.
    const QString path = text(kProof + "/Saved").mid(QStringLiteral("Saved to ").size());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << path.toStdString();
    std::string error;
    const auto back =
        referee::proofFromJson(nlohmann::json::parse(saved.readAll().toStdString()), &error);
    ASSERT_TRUE(back) << error;
    // The file is judged twice: faultOf checks the proof that was read back, and the comparison of
    // rolls ties it to this match, so a sound proof of some other match would not pass.
    EXPECT_EQ(rules::faultOf(*back), "");
    EXPECT_EQ(back->rolls, proof.rolls);

    focusByTab(kProof + "/CloseButton");
    QTest::keyClick(&engine_->window(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !shownItem(kProof); }));
}

TEST_P(FairDiceWindowTest, ARevealThatBreaksTheCommitmentSaysTheDiceAreNotProved) {
    // A long match: more rolls than the window shows at a readable size.
    const rules::DiceProof proof = playedProof(300);
    // Sixty-four hex digits that the proof was not made from: well formed, but not its commitment.
    ASSERT_NO_FATAL_FAILURE(showResults(proof, std::string(64, 'a')));
    EXPECT_EQ(text(kLine), QStringLiteral("Dice not proved ✗"));
    FairDiceController* controller = dice();
    ASSERT_NE(controller, nullptr);
    // Opened by a direct call, inside the app as its other work is; the test above covers the way
    // by keyboard.
    app_->run([&] { controller->showProof(); });
    ASSERT_TRUE(waitFor([&] { return shownItem(kProof); }));
    EXPECT_TRUE(text(kProof + "/Verdict").startsWith(QStringLiteral("Not proved")));
    // Of the 300 rolls the window lists 300 - 180 = 120 and sums up the rest in this ending.
    EXPECT_TRUE(text(kProof + "/Rolls").endsWith(QStringLiteral("… and 180 more")));
    look(kProof, QStringLiteral("fair-dice-not-proved"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FairDiceWindowTest, kPhoneSizes, phoneSizeName);

}  // namespace
}  // namespace ludo::app::test
