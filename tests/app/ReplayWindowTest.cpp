// `ludo --replay`: a kept match shown again in the window. The controller steps, plays at a speed
// and starts over by the rules; the screen is reached by the keyboard, names its controls and
// reads well at a phone's size and a large one.

#include <gtest/gtest.h>

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include "EngineFixture.h"
#include "HonestMatch.h"
#include "LaunchOptions.h"
#include "PhoneSizes.h"
#include "WindowChecks.h"
#include "replay/ReplayController.h"

namespace ludo::app::test {
namespace {

// Plays one match to its end through the rules and checks its replay at three levels: the command
// line that asks for it, the controller on its own, and the QML screen driven by keys. The table's
// sink collects the finished match, and its first record is what the controller gets. The window
// test hands its controller to QML under the name Replay, so key presses on the screen show up in
// the same object the test reads.
server::MatchRecord keptMatch() {
    auto sink = std::make_shared<ludo::test::KeptMatches>();
    ludo::test::HonestTable table{
        nlohmann::json{{"m", "QuickFourPlayer1000"}, {"bt", ludo::test::botSchedule(5)}},
        {"Ana", "Ben"},
        5};
    ludo::test::playHonestly(table, sink);
    return sink->kept.at(0);
}

TEST(ReplayLaunch, ReplayTakesAFileAndGoesAlone) {
    auto parse = [](QStringList args) {
        // The program's name goes first, as in a real argument list, so that the parser sees the
        // options where it expects them.
        args.prepend(QStringLiteral("ludo"));
        return parseLaunchOptions(args);
    };
    const auto given = parse({QStringLiteral("--replay"), QStringLiteral("match.json")});
    ASSERT_TRUE(given.options) << given.error.toStdString();
    EXPECT_EQ(given.options->replayFile, QStringLiteral("match.json"));
    // Each refused line is paired with a piece of its message, so a case cannot pass by being
    // refused for some other reason.
    const std::vector<std::pair<QStringList, const char*>> refused{
        {{"--replay"}, "replay"},
        {{"--replay", ""}, "needs a file name"},
        {{"--replay", "m.json", "--offline"}, "goes without"},
        {{"--replay", "m.json", "--script", "s.phone"}, "goes without"},
    };
    for (const auto& [args, why] : refused) {
        const auto parsed = parse(args);
        EXPECT_FALSE(parsed.options) << args.join(' ').toStdString();
        EXPECT_TRUE(parsed.error.contains(QLatin1StringView(why)))
            << args.join(' ').toStdString() << ": " << parsed.error.toStdString();
    }
    EXPECT_TRUE(launchHelpText().contains(QStringLiteral("--replay")));
}

TEST(ReplayController, StepsPlaysAtItsSpeedAndStartsOver) {
    const server::MatchRecord match = keptMatch();
    ReplayController replay(match);
    EXPECT_EQ(replay.length(), static_cast<int>(match.events.size()));
    EXPECT_EQ(replay.lastEvent().value(QStringLiteral("kind")).toString(), QStringLiteral("none"));
    replay.step();
    EXPECT_EQ(replay.position(), 1);
    EXPECT_EQ(replay.lastEvent().value(QStringLiteral("kind")).toString(), QStringLiteral("roll"));
    EXPECT_EQ(replay.seats().size(), 4);
    EXPECT_EQ(replay.pawns().size(), 16);

    const double normal = replay.speed();
    replay.faster();
    EXPECT_GT(replay.speed(), normal);
    // One faster() was already made, so kSpeedCount more go past the last speed however many there
    // are. Asking for more at the top must leave a speed that still plays.
    for (int i = 0; i < ReplayController::kSpeedCount; ++i) {
        replay.faster();
    }
    replay.play();
    EXPECT_TRUE(waitFor([&] { return replay.atEnd(); }, 60000));
    EXPECT_FALSE(replay.playing());
    EXPECT_TRUE(replay.problem().isEmpty()) << replay.problem().toStdString();
    int placed = 0;
    for (const QVariant& seat : replay.seats()) {
        // A seat without a place has 0 or less here, so the count covers just the seats that
        // finished, to be compared with the record's finishing order.
        placed += seat.toMap().value(QStringLiteral("place")).toInt() > 0 ? 1 : 0;
    }
    EXPECT_EQ(placed, static_cast<int>(match.finishingOrder.size()));

    replay.restart();
    EXPECT_EQ(replay.position(), 0);
    EXPECT_FALSE(replay.atEnd());

    // Stepped by hand, each bot's turn is a step of its own, the bot's seat on turn.
    int steps = 0;
    int botTurns = 0;
    // The bound on steps ends the loop should atEnd() never come true; the count below would then
    // fail instead of the test hanging.
    while (!replay.atEnd() && steps < 100000) {
        replay.step();
        ++steps;
        const QVariantMap event = replay.lastEvent();
        if (event.value(QStringLiteral("kind")).toString() == QStringLiteral("bot")) {
            ++botTurns;
            const int seat = event.value(QStringLiteral("seat")).toInt();
            EXPECT_TRUE(match.seats[static_cast<std::size_t>(seat)].bot);
            EXPECT_TRUE(replay.seats()[seat].toMap().value(QStringLiteral("current")).toBool());
        }
    }
    EXPECT_GT(botTurns, 0);
    // Bot turns are steps but not recorded events: a match of 10 events with 3 bot turns takes 13
    // steps.
    EXPECT_EQ(steps, replay.length() + botTurns);

    server::MatchRecord broken = match;
    // The remainder keeps the seat within 0 to 3 (seat 3 becomes 0), so the event is refused for
    // being the wrong seat's, not for a number out of range.
    broken.events[0].seat = (broken.events[0].seat + 1) % 4;
    ReplayController refused(broken);
    refused.step();
    EXPECT_FALSE(refused.problem().isEmpty());
    EXPECT_TRUE(refused.atEnd()) << "nothing plays past an event the rules refuse";
}

class ReplayWindow : public AppFixture, public ::testing::WithParamInterface<QSize> {
protected:
    ReplayWindow() : AppFixture(3) {}
    // The window's QML reads the controller until the engine is gone.
    std::unique_ptr<ReplayController> replay_ = std::make_unique<ReplayController>(keptMatch());
};

TEST_P(ReplayWindow, IsReachedByTheKeyboardAndReadsWellAtEverySize) {
    engine_->window().resize(GetParam());
    ReplayController& replay = *replay_;
    // Set before the scene loads, so that the bindings find Replay when they are first evaluated.
    engine_->qmlEngine().rootContext()->setContextProperty(QStringLiteral("Replay"), &replay);
    app_->registerScene("ReplayScene", [](platform::App&) {});
    // An ASSERT inside the lambda leaves only the lambda, so the root is checked again below
    // before it is used.
    app_->run([&] { ASSERT_TRUE(app_->loadSceneNow("ReplayScene")); });
    QQuickItem* root = engine_->sceneRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(waitFor([&] { return root->isVisible(); }));
    for (const auto& line : engine_->log().lines()) {
        EXPECT_EQ(line.rfind("QML:", 0), std::string::npos) << line;
    }

    // Keys without a focused control: Right steps, Space plays and pauses.
    root->forceActiveFocus();
    QTest::keyClick(&engine_->window(), Qt::Key_Right);
    QTest::keyClick(&engine_->window(), Qt::Key_Right);
    EXPECT_EQ(replay.position(), 2);
    QTest::keyClick(&engine_->window(), Qt::Key_Space);
    EXPECT_TRUE(replay.playing());
    QTest::keyClick(&engine_->window(), Qt::Key_Space);
    EXPECT_FALSE(replay.playing());
    QTest::keyClick(&engine_->window(), Qt::Key_Plus);
    EXPECT_EQ(replay.speed(), 2);

    const QStringList keyboard = keyboardFaults(engine_->window(), root);
    EXPECT_TRUE(keyboard.isEmpty()) << keyboard.join(QLatin1Char('\n')).toStdString();
    // The 360 by 640 stage is scaled to fit and centred. At 1080 by 1920 both ratios are 3, so the
    // stage fills the window with no margin.
    const qreal scale = std::min(GetParam().width() / 360.0, GetParam().height() / 640.0);
    const QRectF stage((GetParam().width() - 360 * scale) / 2,
                       (GetParam().height() - 640 * scale) / 2, 360 * scale, 640 * scale);
    const QStringList layout = layoutFaults(root, stage);
    EXPECT_TRUE(layout.isEmpty()) << layout.join(QLatin1Char('\n')).toStdString();

    const QString file = QStringLiteral(LUDO_SCREENSHOT_DIR "/replay-%1x%2.png")
                             .arg(GetParam().width())
                             .arg(GetParam().height());
    QDir().mkpath(QStringLiteral(LUDO_SCREENSHOT_DIR));
    ASSERT_TRUE(engine_->saveScreenshot(file));
    // The build's LUDO_SCREENSHOT_DIR macro names the folder written above; this call reads the
    // environment variable of the same name and adds a copy there only if it is set.
    keepInScreenshotDir(file);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReplayWindow, kPhoneSizes, phoneSizeName);

}  // namespace
}  // namespace ludo::app::test
