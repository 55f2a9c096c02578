// The online screens in the real window on the services the game hosts itself, at a phone's
// and a large window's size: every road out of the menu opens a working screen, a four-player
// search fills with bots that arrive with their sound and starts the match, a private room
// shows its code and shares it through the share window, and a fee beyond the coins is told.
// Each screen is kept as a picture (set LUDO_SCREENSHOT_DIR to keep them).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>

#include "GameLaunch.h"
#include "PhoneSizes.h"
#include "menu/InitMenuScript.h"
#include "services/DesktopShareSheet.h"
#include "state/GameManager.h"

namespace ludo::app::test {
namespace {

// Runs the game against a server started inside the test and steers it by object paths, as
// "InitMenuScript/menuCanvas". SetUp starts the server, launches the game on it, signs in as a
// guest and waits for the menu, so each test begins there. A test clicks or sends keys, then polls
// with waitFor, because screens and rooms change some time after the input. What the window cannot
// show is read from the game's log, its list of played sounds or GameManager.
const std::string kSetup = "InitMenuScript/GameConfigurationScreen";
const std::string kScreen = "InitMenuScript/MatchPlayersCanvas/ControlAvatars";
// Limit in milliseconds for steps that depend on the server or on other players arriving; plain
// screen changes use waitFor's default.
constexpr int kRoomMs = 30000;

// GoogleTest builds a new fixture for each test and size, so the data directory, server and guest
// account are never shared and coins spent in one test cannot affect another.
class OnlineWindowTest : public ::testing::TestWithParam<QSize> {
protected:
    // The order matters: the server needs the directory, and the game needs the running server. A
    // fatal failure here makes GoogleTest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        server_ =
            std::make_unique<EmbeddedServer>(dir_.filePath(QStringLiteral("server")).toStdString());
        game_ = std::make_unique<Launch>(dir_, *server_, GetParam());
        ASSERT_TRUE(waitFor([&] { return game_->active("FacebookManager/loginCanvas"); }))
            << game_->logText();
        game_->clickOn("FacebookManager/guestLoginButton");
        ASSERT_TRUE(game_->reachesMenu()) << game_->logText();
        ASSERT_TRUE(waitFor([&] { return game_->active("InitMenuScript/menuCanvas"); }));
    }
    // The game goes first because it was launched on a reference to the server and must not
    // outlive it. Resetting a pointer that SetUp never filled does nothing.
    void TearDown() override {
        game_.reset();
        server_.reset();
    }

    Launch& game() { return *game_; }
    bool active(const std::string& path) { return game_->active(path); }
    // A missing item gives an empty string, so a comparison with the expected text fails with a
    // message instead of crashing.
    QString text(const std::string& path) {
        QQuickItem* at = game_->item(path);
        return at != nullptr ? at->property("text").toString() : QString();
    }
    // False means disabled or missing alike. A test that expects false should therefore check as
    // well that the control is shown.
    bool interactable(const std::string& path) {
        QQuickItem* at = game_->item(path);
        return at != nullptr && at->property("interactable").toBool();
    }
    // Waits for the target first, so callers can click straight after a step that opens a screen.
    // On failure the ASSERT leaves only this helper, and the test goes on to its next check.
    void click(const std::string& path) {
        ASSERT_TRUE(waitFor([&] { return active(path); })) << path << " is not shown";
        game_->clickOn(path);
    }
    // The object names Tab reaches from the focused control.
    QStringList tabChain(int presses = 30) {
        QStringList names;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(&game_->engine().window(), Qt::Key_Tab);
            // With no focused item the press adds no name, so the list can be shorter than the
            // number of presses.
            if (QQuickItem* focused = game_->engine().window().activeFocusItem()) {
                names << focused->objectName();
            }
        }
        // Every caller has a screen over the menu: Tab stays on it.
        for (const char* menuControl :
             {"ShowEditProfile", "ShowSettingsWindow", "ShowPlayerInfo", "showChangeDialog"}) {
            EXPECT_FALSE(names.contains(QLatin1StringView(menuControl)))
                << "Tab left the screen for the menu's " << menuControl << ": "
                << names.join(QLatin1Char(',')).toStdString();
        }
        return names;
    }
    // Without a window argument the game's own window is taken; the share window is passed in
    // explicitly.
    void keep(const QString& name, QQuickWindow* window = nullptr) {
        QTest::qWait(250);  // the windows' show animations settle
        const QSize size = GetParam();
        // The size keeps the runs apart: "online-tables" at 400 by 800 becomes
        // online-tables-400x800.png. It is the test's size, not one measured from the window.
        const QString file = dir_.filePath(
            QStringLiteral("%1-%2x%3.png").arg(name).arg(size.width()).arg(size.height()));
        const QImage image =
            window != nullptr ? window->grabWindow() : game_->engine().window().grabWindow();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(file));
        keepInScreenshotDir(file);
    }
    // Looks once and does not wait, so call it after the screen in question has opened.
    void noComingSoon(const char* road) {
        EXPECT_FALSE(active("InitMenuScript/comingSoon")) << road << " says coming soon";
    }
    void cancelSearch() {
        click(kScreen + "/cancelGameButton");
        // Only the screen's disappearance is awaited. The room itself may still be in the middle
        // of leaving when this returns.
        ASSERT_TRUE(waitFor([&] { return !active("InitMenuScript/MatchPlayersCanvas"); }, kRoomMs))
            << game_->logText();
    }

    // Members are destroyed in reverse order, so the directory outlives the server and the game
    // that use it.
    QTemporaryDir dir_;
    std::unique_ptr<EmbeddedServer> server_;
    std::unique_ptr<Launch> game_;
};

TEST_P(OnlineWindowTest, EveryRoadOutOfTheMenuOpensAWorkingScreen) {
    // The number is the last part of the menu button's path, and also decides whether the private
    // room part is expected.
    const std::pair<int, const char*> types[] = {
        {0, "Two Players"}, {1, "Four Players"}, {2, "Private Room"}};
    for (const auto& [type, title] : types) {
        SCOPED_TRACE(title);
        click("InitMenuScript/ShowGameConfiguration/" + std::to_string(type));
        ASSERT_TRUE(waitFor([&] { return active(kSetup); }));
        EXPECT_EQ(text(kSetup + "/TitleText"), QString::fromUtf8(title));
        EXPECT_EQ(text(kSetup + "/bidText"), QStringLiteral("500"));
        // The join section must show for type 2 and stay hidden for 0 and 1, as all three types
        // open the same screen.
        EXPECT_EQ(active(kSetup + "/privateRoomJoin"), type == 2);
        noComingSoon("the game setup");
        if (type == 1) {
            keep(QStringLiteral("online-setup"));
        }
        click(kSetup + "/HideThisScreen");
        ASSERT_TRUE(waitFor([&] { return !active(kSetup); }));
    }

    click("InitMenuScript/showSelectTableScene");
    ASSERT_TRUE(waitFor([&] { return active("InitMenuScript/tablesCanvas"); }));
    EXPECT_FALSE(active("InitMenuScript/menuCanvas"));
    EXPECT_TRUE(active("InitMenuScript/DuzAdedButton"));
    // Paths count from 0, so this asks for the eighth table.
    EXPECT_TRUE(active("InitMenuScript/tablesCanvas/Tables/7"));
    noComingSoon("the table list");
    keep(QStringLiteral("online-tables"));
    click("InitMenuScript/backToMenuFromTableSelect");
    ASSERT_TRUE(waitFor([&] { return active("InitMenuScript/menuCanvas"); }));
    EXPECT_FALSE(active("InitMenuScript/tablesCanvas"));

    // Read while the list is hidden, which works because the item keeps its text. It fixes the
    // title before offline play changes it.
    EXPECT_EQ(text("InitMenuScript/tablesCanvas/tablesTitle"), QStringLiteral("Tables"));
    click("InitMenuScript/playOffline");
    ASSERT_TRUE(waitFor([&] { return active("InitMenuScript/tablesCanvas"); }));
    EXPECT_FALSE(active("InitMenuScript/DuzAdedButton")) << "hidden in offline play";
    EXPECT_EQ(text("InitMenuScript/tablesCanvas/tablesTitle"), QStringLiteral("Play offline"));
    click("InitMenuScript/backToMenuFromTableSelect");
    ASSERT_TRUE(waitFor([&] { return active("InitMenuScript/menuCanvas"); }));
    // Going back must clear the flag, or it would carry over into the quick game started next.
    game().app().run([&] { EXPECT_FALSE(GameManager::Instance().offlineMode); });

    click("InitMenuScript/startQuickGame");
    ASSERT_TRUE(waitFor([&] { return active("InitMenuScript/MatchPlayersCanvas"); }));
    EXPECT_TRUE(active(kScreen + "/OppoProgressBar/0"));
    // Two players: one opponent's seat, not three.
    EXPECT_TRUE(active(kScreen + "/SeatFrames/0"));
    EXPECT_FALSE(active(kScreen + "/SeatFrames/1"));
    EXPECT_FALSE(active(kScreen + "/SeatFrames/2"));
    keep(QStringLiteral("online-matchmaking-two"));
    noComingSoon("the quick game");
    cancelSearch();

    // No control of the menu calls it with a table; it still opens the search at that fee.
    game().app().run([&] {
        auto* menu = game().app().findSceneComponent<InitMenuScript>();
        // A failed ASSERT leaves only this lambda; the wait for the search screen below then fails
        // in turn.
        ASSERT_NE(menu, nullptr);
        menu->startQuickGameTableNumer(1, 2000);
        EXPECT_EQ(GameManager::Instance().payoutCoins, 2000);
    });
    ASSERT_TRUE(waitFor([&] { return active("InitMenuScript/MatchPlayersCanvas"); }));
    noComingSoon("a quick game at a table");
    cancelSearch();
    EXPECT_TRUE(active("InitMenuScript/menuCanvas"));
}

// The search's room finishes leaving while the offline match is being set up: the match still
// gets its bots and plays, rather than ending at once with the player alone.
TEST_P(OnlineWindowTest, AnOfflineTableRightAfterACancelledSearchPlaysAgainstBots) {
    click("InitMenuScript/startQuickGame");
    ASSERT_TRUE(waitFor([&] { return active(kScreen + "/OppoProgressBar/0"); }, kRoomMs));
    // Cancelling makes sense for this test only once the player is alone in a joined room, since
    // otherwise there would be no room to leave during the setup of the match.
    ASSERT_TRUE(
        waitFor([&] { return game().engine().log().contains("Players in room 1"); }, kRoomMs));
    cancelSearch();
    // Clicked at once, without waiting for the room to be left, so that the two overlap.
    click("InitMenuScript/playOffline");
    click("InitMenuScript/tablesCanvas/Tables/0");
    ASSERT_TRUE(waitFor([&] { return game().engine().sceneName() == "GameScene"; }, kRoomMs))
        << game().logText();
    ASSERT_TRUE(waitFor([&] { return game().engine().log().contains("-> playing"); }, kRoomMs))
        << game().logText();
    // The checks below expect something not to happen, so polling cannot help. The pause gives a
    // match that ends wrongly the time to do so.
    QTest::qWait(500);
    EXPECT_FALSE(active("GameGUIController/GameFinishWindow/Window")) << game().logText();
    EXPECT_FALSE(game().engine().log().contains("SET FINISH")) << game().logText();
}

// Escape (the back key) leaves a search the way Cancel does, and the next Quick game searches
// again without a word about a room that could not be joined.
TEST_P(OnlineWindowTest, EscapeLeavesAQuickSearchAndTheNextQuickGameSearchesAgain) {
    // Counts over the whole log since the launch, so the number grows with each search and is
    // never reset.
    const auto roomsJoined = [&] {
        const std::string log = game().logText();
        std::size_t count = 0;
        for (auto at = log.find("OnJoinedRoom"); at != std::string::npos;
             at = log.find("OnJoinedRoom", at + 1)) {
            ++count;
        }
        return count;
    };
    for (std::size_t search = 1; search <= 2; ++search) {
        SCOPED_TRACE(search);
        click("InitMenuScript/startQuickGame");
        ASSERT_TRUE(waitFor([&] { return active("InitMenuScript/MatchPlayersCanvas"); }));
        // Equality ties the log to the round: one join in the first search, two in the second. It
        // also makes sure that Escape is pressed inside a joined room.
        ASSERT_TRUE(waitFor([&] { return roomsJoined() == search; }, kRoomMs)) << game().logText();
        QTest::keyClick(&game().engine().window(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !active("InitMenuScript/MatchPlayersCanvas"); }, kRoomMs))
            << game().logText();
        // An old room error left open by the first search would show up here in either round.
        EXPECT_FALSE(active(kScreen + "/FailedToJoinRoomWindow"));
        EXPECT_TRUE(active("InitMenuScript/menuCanvas"));
        EXPECT_EQ(game().engine().sceneName(), "MenuScene");
    }
    EXPECT_NE(game().logText().find("OnLeftRoom"), std::string::npos);
}

TEST_P(OnlineWindowTest, AFourPlayerSearchFillsWithBotsThatArriveWithTheirSoundAndStarts) {
    click("InitMenuScript/ShowGameConfiguration/1");
    click(kSetup + "/startGame");
    ASSERT_TRUE(waitFor([&] { return active("InitMenuScript/MatchPlayersCanvas"); }));
    // Three slots for four players, as the local player has no opponent slot. Before anyone
    // arrives each shows its progress bar and frame but no avatar.
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_TRUE(active(kScreen + "/OppoProgressBar/" + std::to_string(slot))) << slot;
        EXPECT_FALSE(active(kScreen + "/OppoAvatar/" + std::to_string(slot))) << slot;
        EXPECT_TRUE(active(kScreen + "/SeatFrames/" + std::to_string(slot))) << slot;
    }
    EXPECT_FALSE(active(kScreen + "/RoomIDObject")) << "a random room has no code to share";
    // Besides collecting names, the call checks that Tab does not reach the menu underneath.
    const QStringList searchChain = tabChain();
    EXPECT_TRUE(searchChain.contains(QStringLiteral("cancelGameButton")))
        << searchChain.join(QLatin1Char(',')).toStdString();
    keep(QStringLiteral("online-matchmaking"));

    // All three must be visible in the same poll, which proves the room was seen full before the
    // match scene replaced this screen.
    ASSERT_TRUE(waitFor(
        [&] {
            return active(kScreen + "/OppoAvatar/0") && active(kScreen + "/OppoAvatar/1") &&
                   active(kScreen + "/OppoAvatar/2");
        },
        kRoomMs))
        << game().logText();
    const auto& sounds = game().engine().playedSounds();
    // At least three, because the list covers everything played since the launch and more than one
    // sound per arrival is not ruled out.
    EXPECT_GE(std::count(sounds.begin(), sounds.end(), "playerJoin"), 3) << "one per arrival";
    EXPECT_FALSE(game().engine().log().contains("Unknown sound"));
    keep(QStringLiteral("online-matchmaking-full"));
    // Nothing is pressed here: a full room has to start the match by itself.
    EXPECT_TRUE(waitFor([&] { return game().engine().sceneName() == "GameScene"; }, kRoomMs))
        << game().logText();
}

TEST_P(OnlineWindowTest, APrivateRoomShowsItsCodeAndSharesItThroughTheShareWindow) {
    click("InitMenuScript/ShowGameConfiguration/2");
    click(kSetup + "/privateRoomJoin/setCreatedProvateRoom");
    ASSERT_TRUE(waitFor([&] { return active(kScreen + "/RoomIDObject"); }));
    // The anchors demand exactly eight digits, so 00412345 matches while an empty text or a
    // seven-digit one keeps the wait going.
    const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    ASSERT_TRUE(waitFor([&] { return eightDigits.match(text(kScreen + "/RoomIDText")).hasMatch(); },
                        kRoomMs))
        << text(kScreen + "/RoomIDText").toStdString() << game().logText();
    // Read only after the wait, because the screen opens before the server has given the room its
    // code.
    const QString code = text(kScreen + "/RoomIDText");
    EXPECT_TRUE(active(kScreen + "/InviteToJoinButtons/0"));
    EXPECT_TRUE(active(kScreen + "/startButtonPrivate"));
    // The line above has shown that the button is there, so false can only mean that it is
    // disabled.
    EXPECT_FALSE(interactable(kScreen + "/startButtonPrivate")) << "alone, nothing to start";
    const QStringList chain = tabChain();
    for (const char* name : {"ShareCode", "CancelButton", "cancelGameButton"}) {
        EXPECT_TRUE(chain.contains(QLatin1StringView(name)))
            << name << " is reached by Tab: " << chain.join(QLatin1Char(',')).toStdString();
    }
    keep(QStringLiteral("online-private-room"));

    // The cast gives null if the services hold another kind of share sheet, and the test stops
    // there instead of using it.
    auto* sheet = dynamic_cast<DesktopShareSheet*>(game().app().services().shareSheet.get());
    ASSERT_NE(sheet, nullptr) << "the game's share sheet is the share window";
    click(kScreen + "/ShareCode");
    ASSERT_TRUE(waitFor([&] { return sheet->isOpen(); }));
    // The window must be on screen before it is resized, pictured and sent keys.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->window()));
    EXPECT_TRUE(sheet->text().contains(QStringLiteral("CODE is: ") + code))
        << sheet->text().toStdString();
    EXPECT_EQ(sheet->subject(), QStringLiteral("Share via"));
    // Brought to the test's size so that the picture fits the size written in its name.
    sheet->window()->resize(GetParam());
    keep(QStringLiteral("share-room-code"), sheet->window());
    // Sent to the share window, not the game's, so it closes that window and leaves the room open
    // for the cancel below.
    QTest::keyClick(sheet->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !sheet->isOpen(); }));

    click(kScreen + "/CancelButton");
    ASSERT_TRUE(waitFor([&] { return !active("InitMenuScript/MatchPlayersCanvas"); }));
}

TEST_P(OnlineWindowTest, AFeeBeyondTheCoinsIsToldAndNothingStarts) {
    click("InitMenuScript/ShowGameConfiguration/0");
    ASSERT_TRUE(waitFor([&] { return active(kSetup); }));
    const QStringList chain = tabChain();
    // the minus button is disabled at the first fee, so Tab passes it by
    for (const char* name : {"PlusButton", "startGame", "HideThisScreen"}) {
        EXPECT_TRUE(chain.contains(QLatin1StringView(name)))
            << name << " is reached by Tab: " << chain.join(QLatin1Char(',')).toStdString();
    }
    // The setup starts at 500 and seven steps up reach 5M. That is the last fee, so the plus
    // button must then be disabled, as the minus button is at the first.
    for (int i = 0; i < 7; ++i) {
        click(kSetup + "/PlusButton");
    }
    EXPECT_EQ(text(kSetup + "/bidText"), QStringLiteral("5M"));
    EXPECT_FALSE(interactable(kSetup + "/PlusButton"));
    click(kSetup + "/startGame");
    ASSERT_TRUE(waitFor([&] { return active("InitMenuScript/dialog"); }));
    // Checked after the dialog has appeared, when the game has already decided about the start.
    EXPECT_FALSE(active("InitMenuScript/MatchPlayersCanvas"));
    keep(QStringLiteral("online-no-coins"));
    click("InitMenuScript/dialog/HideScreen");
    EXPECT_TRUE(waitFor([&] { return !active("InitMenuScript/dialog"); }));
}

// Runs every TEST_P above once for each size in kPhoneSizes, with phoneSizeName supplying the
// ending of the test's name.
INSTANTIATE_TEST_SUITE_P(Sizes, OnlineWindowTest, kPhoneSizes, phoneSizeName);

}  // namespace
}  // namespace ludo::app::test
