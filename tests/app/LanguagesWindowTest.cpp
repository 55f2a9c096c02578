// The game in German and French in the real window, on the services it hosts itself: from the
// sign-in through the menu's windows, the setup, the search and an offline board, every text
// comes in the chosen language and none is cut, spills out of its box or lies over another at
// a phone's size. The settings' language button changes the language at once and keeps it for
// the next start. Each screen is kept as a picture (set LUDO_SCREENSHOT_DIR to keep them).

#include <QImage>
#include <tuple>

#include "GameLaunch.h"
#include "PhoneSizes.h"
#include "WindowChecks.h"
#include "engine/Languages.h"

namespace ludo::app::test {
namespace {

// Plays the game once for each pairing of a language and a window size, on a server kept in a
// temporary folder. The fixture starts the server, then the game, and picks the language on the
// sign-in screen, so both tests begin signed out and already translated. The first test walks from
// screen to screen and hands each one to look(), which checks the layout and saves a picture. The
// second presses the language button and starts the game again on the same folder. Steps depend on
// each other: a window has to be gone before the next button is pressed.
const std::string kSetup = "InitMenuScript/GameConfigurationScreen";
// The longest wait, in milliseconds, for steps that may need an answer from the hosted server.
constexpr int kServerMs = 30000;

// A text each language must show on a screen, proof that the translation is the one loaded.
struct Language {
    // Handed to languages().choose() and used in picture and test names, so it has to be plain
    // letters.
    const char* code;
    const char* guestButton;         // the sign-in's guest button
    const char* soundsToggle;        // the settings' first switch
    const char* languageButton;      // the settings' language button, this language chosen
    const char* nextLanguageButton;  // the same after one press
};

// The rows follow the button's cycle: a press on German gives French, and a press on French gives
// the system's language. The last text therefore expects a session whose system language is
// English.
const Language kLanguages[] = {
    {"de", "Als Gast spielen", "T\u00f6ne", "Sprache: Deutsch", "Langue : Fran\u00e7ais"},
    {"fr", "Jouer en invit\u00e9", "Sons", "Langue : Fran\u00e7ais", "Language: System (English)"},
};

// Each test instance gets one pair from GetParam(): the language first, the window size second.
class LanguagesWindowTest : public ::testing::TestWithParam<std::tuple<Language, QSize>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The server keeps its data inside dir_, so an account made before a relaunch is still
        // known after it.
        server_ =
            std::make_unique<EmbeddedServer>(dir_.filePath(QStringLiteral("server")).toStdString());
        launch();
        ASSERT_TRUE(waitFor([&] { return game_->active("FacebookManager/loginCanvas"); }))
            << game_->logText();
        // The language is chosen while the sign-in screen is already up, so its texts have to
        // change in place.
        ASSERT_TRUE(game_->engine().languages().choose(QString::fromUtf8(language().code)));
    }
    // The game was given a reference to the server, so it goes first.
    void TearDown() override {
        game_.reset();
        server_.reset();
    }
    void launch() {
        // The old game is destroyed before the new one is built. Assigning directly would build
        // the second while the first still ran on the same folder.
        game_.reset();
        game_ = std::make_unique<Launch>(dir_, *server_, std::get<1>(GetParam()));
    }

    static const Language& language() { return std::get<0>(GetParam()); }
    bool active(const std::string& path) { return game_->active(path); }
    // A missing item reads as an empty text, so a polled comparison simply stays false until the
    // item appears.
    QString text(const std::string& path) {
        QQuickItem* at = game_->item(path);
        return at != nullptr ? at->property("text").toString() : QString();
    }
    // A failed ASSERT leaves only this helper, not the calling test, which goes on to its next
    // step.
    void click(const std::string& path) {
        ASSERT_TRUE(waitFor([&] { return active(path); }, kServerMs)) << path << " is not shown";
        game_->clickOn(path);
    }
    void escape() { QTest::keyClick(&game_->engine().window(), Qt::Key_Escape); }
    // The 360x640 stage as it lies in the window: scaled by the smaller of the two ratios and
    // centred. A 720x1600 window gives min(2, 2.5) = 2, so the stage is 720x1280 with 160 free
    // above and below.
    QRectF stage() {
        const QSizeF size = game_->engine().window().size();
        const qreal scale = std::min(size.width() / 360, size.height() / 640);
        return {(size.width() - 360 * scale) / 2, (size.height() - 640 * scale) / 2, 360 * scale,
                640 * scale};
    }
    // The screen under `path` reads whole in this language; kept as a picture.
    // The whole window when `path` is empty.
    void look(const std::string& path, const QString& name) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(waitFor([&] { return path.empty() || active(path); }, kServerMs))
            << path << " is not shown";
        QTest::qWait(400);  // the show animations settle
        QQuickItem* screen =
            path.empty() ? game_->engine().window().contentItem() : game_->item(path);
        // The stage is passed along as the area the screen's texts are measured against.
        const QStringList faults = layoutFaults(screen, stage());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        const QSize size = std::get<1>(GetParam());
        // The two strings are filled in by one call, so a percent sign in the first could not be
        // taken for a placeholder. The menu in German at 360x640 becomes menu-de-360x640.png.
        const QString file = dir_.filePath(QStringLiteral("%1-%2-%3x%4.png")
                                               .arg(name, QString::fromUtf8(language().code))
                                               .arg(size.width())
                                               .arg(size.height()));
        const QImage image = game_->engine().window().grabWindow();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(file));
        keepInScreenshotDir(file);
    }
    // A window of the menu: opened by `button`, looked at, closed with Escape.
    void lookAtWindow(const std::string& button, const std::string& window, const QString& name) {
        click(button);
        look(window, name);
        escape();
        // Without this wait the next click could land on the window that is still closing.
        ASSERT_TRUE(waitFor([&] { return !active(window); }, kServerMs)) << window;
    }

    QTemporaryDir dir_;
    std::unique_ptr<EmbeddedServer> server_;
    std::unique_ptr<Launch> game_;
};

TEST_P(LanguagesWindowTest, EveryScreenReadsWholeInTheChosenLanguage) {
    // Checked before any picture is taken: the guest caption shows that the chosen translation is
    // really in use.
    EXPECT_EQ(game_->item("FacebookManager/guestLoginButton")->property("caption").toString(),
              QString::fromUtf8(language().guestButton));
    look("FacebookManager/loginCanvas", QStringLiteral("login"));
    click("FacebookManager/guestLoginButton");
    ASSERT_TRUE(game_->reachesMenu()) << game_->logText();
    look("InitMenuScript/menuCanvas", QStringLiteral("menu"));

    click("InitMenuScript/ShowSettingsWindow");
    EXPECT_TRUE(waitFor([&] {
        // The label names the language itself, so this also proves that the choice made on the
        // sign-in screen reached the settings.
        return text("SettingsWindowController/ChooseLanguage") ==
               QString::fromUtf8(language().languageButton);
    })) << text("SettingsWindowController/ChooseLanguage").toStdString();
    look("SettingsWindowController", QStringLiteral("settings"));
    escape();
    ASSERT_TRUE(waitFor([&] { return !active("SettingsWindowController"); }));

    lookAtWindow("InitMenuScript/ShowEditProfile", "EditProfileController",
                 QStringLiteral("profile"));
    lookAtWindow("InitMenuScript/ShowPlayerInfo", "PlayerInfoController",
                 QStringLiteral("statistics"));
    lookAtWindow("InitMenuScript/showAdStore", "InitMenuScript/shopWindow", QStringLiteral("shop"));
    lookAtWindow("InitMenuScript/ShowFortuneWheel", "FortuneWheelManager", QStringLiteral("wheel"));
    lookAtWindow("InitMenuScript/showFacebookFriends", "InitMenuScript/fbFriendsMenu",
                 QStringLiteral("friends"));

    // The setup screen is one object opened in three variants, so it must be closed and seen to be
    // gone before the next variant is asked for.
    for (int type = 0; type < 3; ++type) {
        click("InitMenuScript/ShowGameConfiguration/" + std::to_string(type));
        look(kSetup, QStringLiteral("setup-%1").arg(type));
        click(kSetup + "/HideThisScreen");
        ASSERT_TRUE(waitFor([&] { return !active(kSetup); }));
    }
    // Variant 2 is opened once more because the code dialog's button sits on it. Escape closes
    // just the dialog, and the setup behind it then needs its own button.
    click("InitMenuScript/ShowGameConfiguration/2");
    lookAtWindow(kSetup + "/privateRoomJoin/ShowEnterCode", "EnterPrivateCodeDialogController",
                 QStringLiteral("code"));
    click(kSetup + "/HideThisScreen");
    ASSERT_TRUE(waitFor([&] { return !active(kSetup); }));

    click("InitMenuScript/showSelectTableScene");
    look("InitMenuScript/tablesCanvas", QStringLiteral("tables"));
    click("InitMenuScript/backToMenuFromTableSelect");

    click("InitMenuScript/startQuickGame");
    look("InitMenuScript/MatchPlayersCanvas", QStringLiteral("search"));
    click("InitMenuScript/MatchPlayersCanvas/ControlAvatars/cancelGameButton");
    // The search has to be over before the offline game is started from the menu.
    ASSERT_TRUE(waitFor([&] { return !active("InitMenuScript/MatchPlayersCanvas"); }, kServerMs));

    click("InitMenuScript/playOffline");
    click("InitMenuScript/tablesCanvas/Tables/0");
    ASSERT_TRUE(waitFor([&] { return game_->engine().sceneName() == "GameScene"; }, kServerMs))
        << game_->logText();
    // An empty path checks the whole window content, since the board is a scene and not one named
    // panel.
    look("", QStringLiteral("board"));
}

TEST_P(LanguagesWindowTest, TheSettingsButtonChangesTheLanguageAtOnceAndTheNextStartKeepsIt) {
    click("FacebookManager/guestLoginButton");
    ASSERT_TRUE(game_->reachesMenu()) << game_->logText();
    click("InitMenuScript/ShowSettingsWindow");
    ASSERT_TRUE(waitFor([&] {
        return text("SettingsWindowController/ChooseLanguage") ==
               QString::fromUtf8(language().languageButton);
    }));
    click("SettingsWindowController/ChooseLanguage");
    ASSERT_TRUE(waitFor([&] {
        return text("SettingsWindowController/ChooseLanguage") ==
               QString::fromUtf8(language().nextLanguageButton);
    })) << text("SettingsWindowController/ChooseLanguage").toStdString();
    // Read after the press and compared after the restart. It is empty when the button has come
    // round to the system's language.
    const QString chosen = game_->engine().languages().choice();
    // From German the first switch turns from its German to its French wording, and from French it
    // leaves the French one.
    EXPECT_NE(text("SettingsWindowController/Sounds"), QString::fromUtf8(language().soundsToggle))
        << "the window's other texts followed";

    // No button is pressed after this start: the guest is signed in from what the first run
    // stored.
    launch();
    ASSERT_TRUE(game_->reachesMenu()) << game_->logText();
    EXPECT_EQ(game_->engine().languages().choice(), chosen);
    // With an empty choice the language in use has to be the system's. Otherwise it is the chosen
    // code itself.
    EXPECT_EQ(game_->engine().languages().current(),
              chosen.isEmpty() ? Languages::systemLanguage() : chosen);
}

// Builds names such as de_360x640. Test names may hold only letters, digits and underscores and
// must be unique, hence the size in each.
std::string nameOf(const ::testing::TestParamInfo<std::tuple<Language, QSize>>& info) {
    const QSize size = std::get<1>(info.param);
    return std::string(std::get<0>(info.param).code) + "_" + std::to_string(size.width()) + "x" +
           std::to_string(size.height());
}

// Combine pairs both languages with each phone size, so a new entry in either list adds its runs
// without further code.
INSTANTIATE_TEST_SUITE_P(Languages, LanguagesWindowTest,
                         ::testing::Combine(::testing::ValuesIn(kLanguages), kPhoneSizes), nameOf);

}  // namespace
}  // namespace ludo::app::test
