// The menu scene in the window: every object path its documentation lists exists once the
// scene's components have started, presses reach the game, and the screen is kept for a look at
// a small and a large window (set LUDO_SCREENSHOT_DIR to keep the pictures).

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineF>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>

#include "EngineFixture.h"
#include "PhoneSizes.h"
#include "Scenes.h"
#include "online/RoomlinkChatListener.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"

namespace ludo::app::test {
namespace {

// The first column of every table row in the scene's documentation.
std::vector<std::string> documentedPaths() {
    // This uses EXPECT because ASSERT macros need a function that returns void. If the file cannot
    // be opened, the failure is recorded, the stream is at its end at once and an empty list comes
    // back.
    QFile file(QStringLiteral(LUDO_SOURCE_DIR "/docs/scenes/MenuScene.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<std::string> paths;
    // Only a row whose first cell is nothing but a backquoted path matches, so the table's heading
    // and its line of dashes are passed over. The row "| `InitMenuScript/coinsText` | text |"
    // gives InitMenuScript/coinsText.
    const QRegularExpression row(QStringLiteral("^\\| `([^`]+)` \\|"));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const auto match = row.match(in.readLine());
        // Rows made from a list's template per entry (rowN) exist only once the list has data;
        // the friend list's and the shop's own tests look them up.
        if (match.hasMatch() && !match.captured(1).contains(QStringLiteral("/rowN"))) {
            // A grid row stands for each avatar: the first one is always there.
            paths.push_back(match.captured(1)
                                .replace(QStringLiteral("<index>"), QStringLiteral("0"))
                                .toStdString());
        }
    }
    return paths;
}

// The tests below compare against these values: 15000 coins are shown as "15 000", avatar 3 as the
// picture "avatar:3", and the name as "Ada". A change here must be carried into those checks.
platform::UserData guestRecord() {
    platform::UserData data;
    for (const auto& [key, value] : std::map<std::string, std::string>{{"Coins", "15000"},
                                                                       {"AvatarIndex", "3"},
                                                                       {"PlayerName", "Ada"},
                                                                       {"GamesPlayed", "0"},
                                                                       {"TotalEarnings", "0"},
                                                                       {"TwoPlayerWins", "0"},
                                                                       {"FourPlayerWins", "0"},
                                                                       {"Chats", ""}}) {
        data[key] = {value, 0, true};
    }
    return data;
}

// Runs the real menu scene in a real window over empty platform services. A test calls open()
// first, then looks objects up by path, presses them and waits for the result, because much of the
// interface changes only as the event loop runs. The app owns the engine, so nothing reached
// through engine_ may be used after app_ is reset.
class MenuSceneTest : public ::testing::Test {
protected:
    // The order matters: the app is built around the engine, the scenes are registered, the player
    // is put in place, the window is shown and the engine started, and only then is MenuScene
    // loaded. The function returns void so that the ASSERT macros can leave it.
    void open(QSize windowSize, int gamesPlayed = 1) {
        QtEngine::Options options;
        // The settings live in the test's own temporary directory, so the user's real ones are
        // neither read nor changed. A test that calls open() once per window size names the same
        // file each time.
        options.settingsFile = dir_.filePath(QStringLiteral("ludo.conf"));
        options.windowSize = windowSize;
        options.seed = 5;
        auto owned = std::make_unique<QtEngine>(options);
        // The plain pointer has to be taken before the move below, which leaves owned empty.
        engine_ = owned.get();
        // Capture is on before the scene loads, so messages from loading are among the lines the
        // tests search later.
        engine_->log().setCapture(true);
        app_ = std::make_unique<platform::App>(std::move(owned), platform::Services{});
        // Work the engine passes to its dispatcher runs inside app_->run, as the tests' own access
        // to preferences mostly does. The lambda reads app_ when it is called, not when it is set.
        engine_->setDispatcher([this](const std::function<void()>& run) { app_->run(run); });
        registerScenes(*app_, *engine_, LaunchOptions{});
        // The player and the number of games played must be there before MenuScene loads, because
        // its components may read them as they start.
        app_->run([this, gamesPlayed] {
            auto& gm = app_->state<GameManager>();
            gm.myPlayerData = std::make_shared<MyPlayerData>(guestRecord(), true);
            app_->preferences().setInt("GamesPlayed", gamesPlayed);
        });
        engine_->window().show();
        // Keyboard focus and screenshots need a window that is really on the screen, and show()
        // only asks for one.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&engine_->window()));
        engine_->start();
        // The result is carried out of the callback so that the ASSERT below leaves open() itself.
        // Inside the lambda it would leave only the lambda.
        bool loaded = false;
        app_->run([&] { loaded = app_->loadSceneNow("MenuScene"); });
        ASSERT_TRUE(loaded) << "see the log for the missing object";
    }
    // Destroys the app, and the engine with it, while the fixture that the dispatcher points to is
    // still whole. After a test that has already reset app_ this does nothing.
    void TearDown() override { app_.reset(); }

    // A path counts as present under either the scene's root or the kept layer. A missing one
    // gives false, so this is the call for asking whether an object exists.
    bool found(const std::string& path) {
        return engine_->resolve(engine_->sceneRoot(), path) != nullptr ||
               engine_->resolve(engine_->keptLayer(), path) != nullptr;
    }
    // For paths that must exist, since the result is dereferenced without a check. The waits call
    // this again on every poll instead of holding a reference. The static_cast relies on each
    // object of this engine being a QtUiObject.
    QtUiObject& object(const std::string& path) {
        return static_cast<QtUiObject&>(*engine_->find(path));
    }
    // Emits the item's clicked signal by name instead of sending a mouse event. Position,
    // visibility and the enabled state therefore play no part, and a test that cares about them
    // must check them itself. Handlers connected directly have run by the time this returns.
    void press(const std::string& path) {
        QMetaObject::invokeMethod(object(path).item(), "clicked");
    }
    // The picture is read back to prove that a valid image was written. The copy in dir_
    // disappears with the fixture, so keepInScreenshotDir gets the file while it still exists.
    void keep(const QString& name) {
        const QString file = dir_.filePath(name);
        ASSERT_TRUE(engine_->saveScreenshot(file));
        const QImage image(file);
        EXPECT_FALSE(image.isNull());
        keepInScreenshotDir(file);
    }

    // Declared first and so destroyed last: the directory and its files outlive the app that uses
    // them.
    QTemporaryDir dir_;
    // Not owned. It is set by open() and dangles once app_ is reset, until the next open().
    QtEngine* engine_ = nullptr;
    std::unique_ptr<platform::App> app_;
};

TEST_F(MenuSceneTest, EveryDocumentedPathExists) {
    open(QSize(360, 640));
    const auto paths = documentedPaths();
    // Without this lower bound an unreadable document or a changed table layout would give few
    // paths or none, and the loop below would pass without checking much.
    ASSERT_GT(paths.size(), 60U);
    for (const std::string& path : paths) {
        EXPECT_TRUE(found(path)) << "MenuScene has no object " << path;
    }
    // Paths can resolve while the interface still reports trouble, so a captured line containing
    // "QML:" fails the test too.
    for (const auto& line : engine_->log().lines()) {
        EXPECT_EQ(line.find("QML:"), std::string::npos) << line;
    }
}

TEST_F(MenuSceneTest, ShowsThePlayerAndOpensWindowsFromTheKeyboardAndMouse) {
    open(QSize(360, 640));
    // The label is polled because the text may arrive after the scene has loaded. The amount is
    // grouped with a space, so 15000 reads "15 000".
    EXPECT_TRUE(waitFor([&] { return object("InitMenuScript/coinsText").text() == "15 000"; }));
    EXPECT_EQ(object("InitMenuScript/playerName").text(), "Ada");
    EXPECT_EQ(object("InitMenuScript/playerAvatar").picture().source, "avatar:3");
    // A square picture of the player's own stays inside the round frame: its corners within
    // the circle of the avatar button.
    {
        QQuickItem* avatar = object("InitMenuScript/playerAvatar").item();
        ASSERT_NE(avatar, nullptr);
        const QString square = dir_.filePath(QStringLiteral("square.png"));
        // The picture is filled to its edges, so its corners are the points that would stick out
        // of a round frame first.
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(square));
        avatar->setProperty("picture", QUrl::fromLocalFile(square).toString());
        QQuickItem* shown = nullptr;
        for (QQuickItem* child : avatar->childItems()) {
            // The class is matched by name because QQuickImage is declared only in Qt's private
            // headers. inherits() also accepts the subclasses QML generates.
            if (child->inherits("QQuickImage")) {
                shown = child;
            }
        }
        ASSERT_NE(shown, nullptr);
        QQuickItem* frame = object("InitMenuScript/ShowEditProfile").item();
        // The frame's centre and the picture's corner belong to different items, so both are
        // mapped to scene coordinates before the distance is measured.
        const QPointF centre = frame->mapToScene(QPointF(frame->width() / 2, frame->height() / 2));
        const QPointF corner = shown->mapToScene(QPointF(0, 0));
        // Half the frame's width is the circle's radius, and 0.5 allows for rounding. For a frame
        // 80 wide the limit is 40.5, which a centred square with sides of 57 just meets. One
        // corner stands for all four as long as the picture is centred.
        EXPECT_LE(QLineF(centre, corner).length(), frame->width() / 2 + 0.5)
            << "corner " << corner.x() << "," << corner.y();
        // Puts the game's avatar back so that the screenshot below does not show the red square.
        avatar->setProperty("picture", QStringLiteral("avatar:3"));
    }
    // The sign-in's name for the social network, not another.
    EXPECT_EQ(object("InitMenuScript/FacebookLinkButton").text().substr(0, 15), "Social network\n");
    keep(QStringLiteral("menu-360x640.png"));

    press("InitMenuScript/ShowSettingsWindow");
    ASSERT_TRUE(waitFor([&] { return object("SettingsWindowController").active(); }));
    // Space on the focused first switch turns the sounds off.
    ASSERT_TRUE(waitFor(
        [&] { return object("SettingsWindowController/Sounds").item()->hasActiveFocus(); }));
    // A key goes to whichever item has the focus, so the wait above has to succeed before Space
    // can reach the switch.
    QTest::keyClick(&engine_->window(), Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return !object("SettingsWindowController/Sounds").isOn(); }));
    EXPECT_EQ(engine_->masterVolume(), 0.0F);
    // qWait keeps the event loop running, which gives the window time to finish appearing before
    // the picture is taken.
    QTest::qWait(300);
    keep(QStringLiteral("menu-settings-360x640.png"));
    QTest::keyClick(&engine_->window(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !object("SettingsWindowController").active(); }));

    press("InitMenuScript/ShowEditProfile");
    ASSERT_TRUE(waitFor([&] { return object("EditProfileController").active(); }));
    QTest::qWait(300);
    keep(QStringLiteral("menu-profile-360x640.png"));
    EXPECT_EQ(object("EditProfileController/changeName").text(), "Ada");

    press("EditProfileController/HideScreen");
    // The profile window has to be gone before the shop is opened, so that the shop's picture
    // shows one window only.
    ASSERT_TRUE(waitFor([&] { return !object("EditProfileController").active(); }));
    press("InitMenuScript/showAdStore");
    ASSERT_TRUE(waitFor([&] { return object("InitMenuScript/shopWindow").active(); }));
    EXPECT_FALSE(object("InitMenuScript/comingSoon").active());
    QTest::qWait(300);
    keep(QStringLiteral("menu-shop-360x640.png"));
}

TEST_F(MenuSceneTest, LargeWindow) {
    open(QSize(1080, 1920));
    EXPECT_TRUE(waitFor([&] { return object("InitMenuScript/coinsText").text() == "15 000"; }));
    keep(QStringLiteral("menu-1080x1920.png"));
    press("InitMenuScript/showChangeDialog");
    ASSERT_TRUE(waitFor([&] { return object("InitMenuScript/changeDialog").active(); }));
    // The name goes in key by key, as a player would type it. With the semicolon at its end it is
    // expected to be refused.
    for (char c : std::string("Grace;")) {
        QTest::keyClick(&engine_->window(), c);
    }
    QTest::keyClick(&engine_->window(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return object("InitMenuScript/nameErrorText").active(); }));
    // The refused text stays in the field, so the player can correct it instead of typing it
    // again.
    EXPECT_EQ(object("InitMenuScript/inputNewName").text(), "Grace;");
    QTest::qWait(300);
    keep(QStringLiteral("menu-rename-1080x1920.png"));
}

// The wheel from the keyboard: Enter on the focused paid button asks the server for the spin
// (the server draws the sector and takes the price). This window has no server: the wheel stays
// still, says so, and the coins are untouched. The whole spin on a server is the economy window
// test's.
TEST_F(MenuSceneTest, FortuneWheelAsksForItsSpinFromTheKeyboard) {
    for (const QSize size : {QSize(360, 640), QSize(1080, 1920)}) {
        // Adds the window's width to each failure message, which tells the two passes of the loop
        // apart.
        SCOPED_TRACE(size.width());
        open(size);
        press("InitMenuScript/ShowFortuneWheel");
        ASSERT_TRUE(waitFor([&] { return object("FortuneWheelManager").active(); }));
        EXPECT_EQ(object("FortuneWheelManager/Sectors/7/ValueTextObject").text(), "2500");
        EXPECT_FALSE(object("FortuneWheelManager/ResetTimer").active()) << "a developer control";
        ASSERT_TRUE(waitFor(
            [&] { return object("FortuneWheelManager/PaidTurnButton").item()->hasActiveFocus(); }));
        // The rest of the countdown changes while the test runs, so only its beginning is
        // compared. Searching backwards from position 0 can match only at the front, which makes
        // rfind a test for "starts with".
        EXPECT_TRUE(waitFor([&] {
            return object("FortuneWheelManager/NextFreeTurnTimerText").text().rfind("03:59", 0) ==
                   0;
        }));
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        QTest::qWait(300);
        keep(QStringLiteral("wheel-") + tag + QStringLiteral(".png"));
        QTest::keyClick(&engine_->window(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return object("FortuneWheelManager/messageText").active(); }));
        EXPECT_EQ(object("FortuneWheelManager/messageText").text(),
                  "The wheel could not turn. Please try again later.");
        EXPECT_TRUE(engine_->log().contains("Wallet: no backend for"));
        // The angle is compared with a tolerance instead of exactly 0; a wheel that had begun to
        // spin would soon be past one degree.
        EXPECT_LT(std::abs(object("FortuneWheelManager/Circle").rotation()), 1.0);
        app_->run([&] { EXPECT_EQ(app_->state<GameManager>().myPlayerData->GetCoins(), 15000); });
        QTest::keyClick(&engine_->window(), Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return !object("FortuneWheelManager").active(); }));
        // The old app and its engine must go before the next open(), which would otherwise build a
        // second engine while the first is still alive.
        app_.reset();
    }
}

// Reset settings switches the sounds on again and keeps the guest; forgetting the guest's account
// asks first and says what goes.
TEST_F(MenuSceneTest, ResetSettingsKeepsTheGuestAndForgettingItAsksFirst) {
    for (const QSize size : {QSize(360, 640), QSize(1080, 1920)}) {
        SCOPED_TRACE(size.width());
        open(size);
        // Gives the reset something it must leave alone: the guest record above has no LoggedType.
        app_->run([&] { app_->preferences().setString("LoggedType", "Guest"); });
        press("InitMenuScript/ShowSettingsWindow");
        ASSERT_TRUE(waitFor(
            [&] { return object("SettingsWindowController/Sounds").item()->hasActiveFocus(); }));
        // The sounds are switched off first, otherwise the reset would have nothing to put back
        // and the checks below would prove nothing.
        QTest::keyClick(&engine_->window(), Qt::Key_Space);
        ASSERT_TRUE(waitFor([&] { return !object("SettingsWindowController/Sounds").isOn(); }));
        press("ClearPreferences/clear");
        EXPECT_TRUE(waitFor([&] { return object("SettingsWindowController/Sounds").isOn(); }));
        EXPECT_EQ(engine_->masterVolume(), 1.0F);
        app_->run([&] { EXPECT_EQ(app_->preferences().getString("LoggedType"), "Guest"); });

        press("InitMenuScript/switchUser");
        ASSERT_TRUE(waitFor([&] { return object("InitMenuScript/switchUserConfirm").active(); }));
        EXPECT_NE(object("InitMenuScript/switchUserConfirm/message").text().find("15 000 coins"),
                  std::string::npos);
        // The focus starts on the answer that keeps the account, so the Return pressed below
        // chooses that one. An Enter pressed by habit loses nothing.
        ASSERT_TRUE(waitFor([&] {
            return object("InitMenuScript/switchUserConfirm/keepAccount").item()->hasActiveFocus();
        }));
        QTest::qWait(300);
        keep(QStringLiteral("account-forget-%1x%2.png").arg(size.width()).arg(size.height()));
        QTest::keyClick(&engine_->window(), Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return !object("InitMenuScript/switchUserConfirm").active(); }));
        // Keeping the account leaves the player in the menu; the dialog closes and no other scene
        // is loaded.
        EXPECT_EQ(app_->sceneName(), "MenuScene");
        app_.reset();
    }
}

TEST_F(MenuSceneTest, RatingPromptTakesTheFocus) {
    // Opens with 8 games played instead of the default 1 and expects the prompt to appear without
    // a press.
    open(QSize(360, 640), 8);
    ASSERT_TRUE(waitFor([&] { return object("InitMenuScript/rateWindow").active(); }));
    EXPECT_TRUE(waitFor([&] { return object("InitMenuScript/QuitApp").item()->hasActiveFocus(); }));
    // The menu behind the prompt takes no presses from the keyboard or the mouse.
    EXPECT_FALSE(object("InitMenuScript/playOffline").item()->isEnabled());
    QTest::qWait(300);
    keep(QStringLiteral("menu-rating-360x640.png"));
    QTest::keyClick(&engine_->window(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !object("InitMenuScript/rateWindow").active(); }));
    EXPECT_TRUE(object("InitMenuScript/playOffline").item()->isEnabled());
}

// The game setup, the table list, the join-by-code dialog and the matchmaking screen, each
// reached by presses, at a small and a large window.
TEST_F(MenuSceneTest, OnlineScreensOpenAndAreKept) {
    for (const QSize size : {QSize(360, 640), QSize(1080, 1920)}) {
        open(size);
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        press("InitMenuScript/ShowGameConfiguration/2");
        ASSERT_TRUE(
            waitFor([&] { return object("InitMenuScript/GameConfigurationScreen").active(); }));
        EXPECT_EQ(object("InitMenuScript/GameConfigurationScreen/TitleText").text(),
                  "Private Room");
        EXPECT_TRUE(object("InitMenuScript/GameConfigurationScreen/privateRoomJoin").active());
        press("InitMenuScript/GameConfigurationScreen/PlusButton");
        // Read without a wait, since the handler has already run when press() returns. One step up
        // brings the bid to 2000.
        EXPECT_EQ(object("InitMenuScript/GameConfigurationScreen/bidText").text(), "2000");
        QTest::qWait(200);
        keep(QStringLiteral("menu-setup") + suffix);

        press("InitMenuScript/GameConfigurationScreen/privateRoomJoin/ShowEnterCode");
        ASSERT_TRUE(waitFor([&] { return object("EnterPrivateCodeDialogController").active(); }));
        // Seven digits are one fewer than the room number 12345678 in the invitation test. The
        // dialog must show its message and keep the join button off.
        for (const char digit : std::string("1234567")) {
            QTest::keyClick(&engine_->window(), digit);
        }
        EXPECT_TRUE(waitFor(
            [&] { return object("EnterPrivateCodeDialogController/confirmationText").active(); }));
        EXPECT_FALSE(object("EnterPrivateCodeDialogController/joinButton").interactable());
        QTest::qWait(200);
        keep(QStringLiteral("menu-code") + suffix);
        QTest::keyClick(&engine_->window(), Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return !object("EnterPrivateCodeDialogController").active(); }));

        press("InitMenuScript/GameConfigurationScreen/privateRoomJoin/setCreatedProvateRoom");
        ASSERT_TRUE(waitFor([&] { return object("InitMenuScript/MatchPlayersCanvas").active(); }));
        // No server has given the room a number, so the placeholder text is still there.
        EXPECT_EQ(object("InitMenuScript/MatchPlayersCanvas/ControlAvatars/RoomIDText").text(),
                  "Fetching...");
        QTest::qWait(300);
        keep(QStringLiteral("menu-matchmaking") + suffix);
        // Nobody else is in the room: the cancel closes the screen 3 s later.
        press("InitMenuScript/MatchPlayersCanvas/ControlAvatars/cancelGameButton");
        // The limit of 20000 is far above the delay before closing, so a slow machine does not
        // fail the test.
        ASSERT_TRUE(
            waitFor([&] { return !object("InitMenuScript/MatchPlayersCanvas").active(); }, 20000));
        press("InitMenuScript/GameConfigurationScreen/HideThisScreen");

        press("InitMenuScript/showSelectTableScene");
        ASSERT_TRUE(waitFor([&] { return object("InitMenuScript/tablesCanvas").active(); }));
        QTest::qWait(200);
        keep(QStringLiteral("menu-tables") + suffix);
        app_.reset();
    }
}

// A friend's invitation: shown as plain text whatever the name holds, answered from the keyboard
// (Escape declines, Enter on the focused join accepts), at a small and a large window.
TEST_F(MenuSceneTest, InvitationDialogShowsPlainTextAndAnswersFromTheKeyboard) {
    for (const QSize size : {QSize(360, 640), QSize(1080, 1920)}) {
        open(size);
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        // Calls the listener directly, so no second player is needed. The ASSERT inside leaves
        // only this lambda, not the test.
        auto show = [&](const std::string& name) {
            app_->run([&] {
                app_->findSceneComponent<RoomlinkChatListener>()->showInvitationDialog(
                    "", name, "2000", "12345678", 0);
            });
            ASSERT_TRUE(waitFor([&] { return object("RoomlinkChatListener").active(); }));
        };
        show("<b>Jean-Baptiste</b>");
        QQuickItem* label = object("RoomlinkChatListener/text").item();
        // The enumeration value 0 is plain text, so the tags in the name below appear as typed
        // characters and do not make it bold.
        EXPECT_EQ(label->property("textFormat").toInt(), 0) << "Text.PlainText";
        EXPECT_EQ(object("RoomlinkChatListener/text").text(),
                  "<b>Jean-Baptiste</b> invite you to private room.");
        EXPECT_EQ(object("RoomlinkChatListener/payoutCoinsText").text(), "2000");
        EXPECT_FALSE(object("RoomlinkChatListener/okButton").active());
        ASSERT_TRUE(waitFor(
            [&] { return object("RoomlinkChatListener/acceptButton").item()->hasActiveFocus(); }));
        QTest::qWait(350);
        keep(QStringLiteral("menu-invitation") + suffix);

        QTest::keyClick(&engine_->window(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !object("RoomlinkChatListener").active(); }));
        // Declining must leave the chosen kind of game as it was.
        EXPECT_EQ(app_->state<GameManager>().type, MyGameType::TwoPlayer);

        show("Ada");
        ASSERT_TRUE(waitFor(
            [&] { return object("RoomlinkChatListener/acceptButton").item()->hasActiveFocus(); }));
        QTest::keyClick(&engine_->window(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !object("RoomlinkChatListener").active(); }));
        EXPECT_TRUE(engine_->log().contains("Trying to join room: 12345678"));
        // The bid came in as the text "2000" and must have become the number the game uses.
        EXPECT_EQ(app_->state<GameManager>().payoutCoins, 2000);
        app_.reset();
    }
}

}  // namespace
}  // namespace ludo::app::test
