// The login scene in the window: every object the sign-in components reach is there and of its
// kind, the dialogs work from the keyboard, every control has a name a screen reader can say,
// the connection dialogs outlive the scene, and screenshots at phone sizes.

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <algorithm>
#include <cmath>
#include <deque>

#include "EngineFixture.h"
#include "account/SessionRecovery.h"

namespace ludo::app::test {
namespace {

// Loads the login scene into the engine and drives it without signing in: canvases are switched on
// by hand and presses are counted by listeners. Objects are looked up by the same slash-separated
// paths the sign-in components use, so a renamed or lost item shows up here first. The fixture
// turns paths into items, sends keys to the window and tells where the focus is. Keys act on
// whatever holds the focus, so the tests wait for the focus before they rely on it. The last tests
// grab the window, one to measure colours and one to save pictures.
enum class Kind { Text, Button, Input, Panel };

// A path and the kind of control it must lead to. Several paths may name one item.
struct Wired {
    const char* path;
    Kind kind;
};

// The login scene's object paths, as the sign-in components reach them.
const std::vector<Wired> kLoginPaths{
    {"StartScriptController/fbLoginCoinText", Kind::Text},
    {"StartScriptController/guestLoginCoinText", Kind::Text},
    {"StartScriptController/splashCanvas", Kind::Panel},
    {"StartScriptController/LoginCanvas", Kind::Panel},
    {"FacebookManager/splashCanvas", Kind::Panel},
    {"FacebookManager/loginCanvas", Kind::Panel},
    {"FacebookManager/facebookLoginButton", Kind::Button},
    {"FacebookManager/guestLoginButton", Kind::Button},
    {"FacebookManager/IDLoginButtonPressed", Kind::Button},
    {"FacebookManager/idLoginDialog", Kind::Panel},
    {"FacebookManager/idRegisterDialog", Kind::Panel},
    {"FacebookManager/forgetPasswordDialog", Kind::Panel},
    {"FacebookManager/showRegisterDialog", Kind::Button},
    {"FacebookManager/showForgetPasswordDialog", Kind::Button},
    {"FacebookManager/CloseLoginDialog", Kind::Button},
    {"FacebookManager/CloseRegisterDialog", Kind::Button},
    {"FacebookManager/CloseForgetPasswordDialog", Kind::Button},
    {"FacebookManager/loginEmail", Kind::Input},
    {"FacebookManager/loginPassword", Kind::Input},
    {"FacebookManager/loginInvalidEmailorPassword", Kind::Text},
    {"FacebookManager/regiterEmail", Kind::Input},
    {"FacebookManager/registerPassword", Kind::Input},
    {"FacebookManager/registerNickname", Kind::Input},
    {"FacebookManager/registerInvalidInput", Kind::Text},
    {"FacebookManager/resetPasswordEmail", Kind::Input},
    {"FacebookManager/resetPasswordInformationText", Kind::Text},
    {"FacebookManager/comingSoonNotice", Kind::Panel},
    {"FacebookManager/comingSoonNotice/message", Kind::Text},
    {"FacebookManager/CloseComingSoonNotice", Kind::Button},
    {"TallyhubManager/loginCanvas", Kind::Panel},
    {"TallyhubManager/loginEmail", Kind::Input},
    {"TallyhubManager/loginPassword", Kind::Input},
    {"TallyhubManager/loginInvalidEmailorPassword", Kind::Text},
    {"TallyhubManager/LoginWithEmailAccount", Kind::Button},
    {"TallyhubManager/registerCanvas", Kind::Panel},
    {"TallyhubManager/regiterEmail", Kind::Input},
    {"TallyhubManager/registerPassword", Kind::Input},
    {"TallyhubManager/registerNickname", Kind::Input},
    {"TallyhubManager/registerInvalidInput", Kind::Text},
    {"TallyhubManager/RegisterNewAccountWithID", Kind::Button},
    {"TallyhubManager/resetPasswordEmail", Kind::Input},
    {"TallyhubManager/resetPasswordInformationText", Kind::Text},
    {"TallyhubManager/resetPassword", Kind::Button},
    {"TallyhubManager/credentialsNotice", Kind::Panel},
    {"TallyhubManager/credentialsNotice/message", Kind::Text},
    {"TallyhubManager/CloseCredentialsNotice", Kind::Button},
    {"ConnectionLostController", Kind::Panel},
    {"ConnectionLostController/canvas", Kind::Panel},
    {"ConnectionLostController/closeApp", Kind::Button},
    {"ReconnectWindowController", Kind::Panel},
    {"ReconnectWindowController/window", Kind::Panel},
};

// Climbs from the item's own class to its bases, so a type built on the asked one counts too. Only
// the start of the name is compared because the QML engine adds a suffix to the class names of
// types written in QML.
bool isA(const QQuickItem* item, const char* qmlType) {
    for (const QMetaObject* meta = item->metaObject(); meta != nullptr; meta = meta->superClass()) {
        if (QLatin1StringView(meta->className()).startsWith(QLatin1StringView(qmlType))) {
            return true;
        }
    }
    return false;
}

// There is no default case, so a compiler that checks enum switches can point here when a kind is
// added. The last return serves values outside the enum.
bool hasKind(const QQuickItem* item, Kind kind) {
    switch (kind) {
        case Kind::Text:
            return isA(item, "ZText");
        case Kind::Button:
            return isA(item, "ZButton");
        case Kind::Input:
            return isA(item, "ZInput");
        case Kind::Panel:
            return isA(item, "ZPanel");
    }
    return false;
}

// Adds the login scene to the engine fixture, along with keyboard and click helpers. Each test
// starts with a freshly loaded scene and no counters.
class LoginScreenTest : public EngineFixture {
protected:
    void SetUp() override {
        // The base comes first because it provides the engine used on the next line.
        EngineFixture::SetUp();
        engine().loadSceneObjects("LoginSplash");
        // Lets the event loop run once the scene is made, so pending work is done before a test
        // looks at it.
        QTest::qWait(30);
    }
    QQuickItem* item(std::string_view path) { return object(path).item(); }
    QQuickItem* focused() { return engine().window().activeFocusItem(); }
    // The wired object whose item holds the keyboard focus, or is its nearest named ancestor.
    bool focusIsIn(std::string_view path) {
        // Climbs from the focused item towards the root, since a text field's focus sits on an
        // inner item and not on the named one. With no focus at all the loop does not run and the
        // answer is no.
        QQuickItem* target = item(path);
        for (QQuickItem* at = focused(); at != nullptr; at = at->parentItem()) {
            if (at == target) {
                return true;
            }
        }
        return false;
    }
    void press(Qt::Key key) { QTest::keyClick(&engine().window(), key); }
    // Goes character by character to the window, so the right field must have the focus
    // beforehand.
    void type(const std::string& text) {
        for (char c : text) {
            QTest::keyClick(&engine().window(), c);
        }
    }
    // Returns a handle for clicks(), not a count: the first call gives 0 and the second 1. The
    // listener holds its own share of the counter, so a late click still finds valid memory.
    int clicksOn(std::string_view path) {
        auto counter = std::make_shared<int>(0);
        object(path).addClickListener([counter] { ++*counter; });
        counters_.push_back(counter);
        return static_cast<int>(counters_.size()) - 1;
    }
    // The count adds up over the whole test and is not reset by reading. An unknown handle throws.
    int clicks(int counter) const { return *counters_.at(static_cast<std::size_t>(counter)); }

    // A handle is an index into this list, so entries are only ever added at the end.
    std::vector<std::shared_ptr<int>> counters_;
};

TEST_F(LoginScreenTest, EveryWiredPathResolvesToAnObjectOfItsKind) {
    // Errors in the scene's QML are looked at first, since they would explain paths that fail
    // below.
    EXPECT_EQ(qmlErrors(), std::vector<std::string>{});
    for (const auto& [path, kind] : kLoginPaths) {
        auto* found = engine().find(path);
        // A missing path stops the test, as there is nothing to ask for its kind. A wrong kind is
        // only noted, and the loop goes on.
        ASSERT_NE(found, nullptr) << path;
        // The engine hands out the platform's general type. The cast relies on its objects being
        // QtUiObject here.
        EXPECT_TRUE(hasKind(static_cast<QtUiObject*>(found)->item(), kind))
            << path << " is a "
            << static_cast<QtUiObject*>(found)->item()->metaObject()->className();
    }
    // One item under several names: the start script's canvases are the manager's.
    EXPECT_EQ(engine().find("StartScriptController/LoginCanvas"),
              engine().find("FacebookManager/loginCanvas"));
    // These compare the objects themselves, so a second item that merely looks the same would not
    // do.
    EXPECT_EQ(engine().find("TallyhubManager/loginCanvas"),
              engine().find("FacebookManager/idLoginDialog"));
    EXPECT_EQ(engine().find("TallyhubManager/loginEmail"),
              engine().find("FacebookManager/loginEmail"));
}

// The texts are set the way the game does it, through the coin labels. The test then checks two
// things derived from them: the e-mail button's amount and the spoken name.
TEST_F(LoginScreenTest, CoinAmountsShowOnTheirButtonsAndTheEmailButtonShowsTheGuestAmount) {
    object("FacebookManager/loginCanvas").setActive(true);
    object("StartScriptController/fbLoginCoinText").setText("20000");
    object("StartScriptController/guestLoginCoinText").setText("5000");
    QTest::qWait(20);
    // The e-mail button's own label follows the guest amount (a new e-mail account gets it).
    QQuickItem* mail = item("FacebookManager/IDLoginButtonPressed");
    // The button exposes its label as an item in the coins property. If that were missing, the
    // cast would yield null.
    const auto coinLabel = mail->property("coins").value<QQuickItem*>();
    ASSERT_NE(coinLabel, nullptr);
    EXPECT_EQ(coinLabel->property("text").toString(), QStringLiteral("5000"));
    QAccessibleInterface* social =
        QAccessible::queryAccessibleInterface(item("FacebookManager/facebookLoginButton"));
    ASSERT_NE(social, nullptr);
    // The amount is drawn in a label of its own, so it has to be worked into the button's name to
    // be heard.
    EXPECT_TRUE(social->text(QAccessible::Name).contains(QStringLiteral("20000")));
}

// Starts with nothing focused, so the first Tab must find the first button. The walk ends on the
// e-mail button, where the Enter below is pressed.
TEST_F(LoginScreenTest, LoginButtonsAreReachedByTabInTheirOrderAndPressedByEnter) {
    const int mail = clicksOn("FacebookManager/IDLoginButtonPressed");
    object("FacebookManager/loginCanvas").setActive(true);
    QTest::qWait(20);
    for (const char* path :
         {"FacebookManager/facebookLoginButton", "FacebookManager/guestLoginButton",
          "FacebookManager/IDLoginButtonPressed"}) {
        press(Qt::Key_Tab);
        EXPECT_TRUE(waitFor([&] { return focusIsIn(path); })) << path;
    }
    press(Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return clicks(mail) == 1; }));
    // A button the game made non-interactive (a login running) takes no press.
    const int guest = clicksOn("FacebookManager/guestLoginButton");
    object("FacebookManager/guestLoginButton").setInteractable(false);
    // One step back from the e-mail button is the guest button. It keeps its place in the Tab
    // order although it is not interactive.
    press(Qt::Key_Backtab);
    ASSERT_TRUE(waitFor([&] { return focusIsIn("FacebookManager/guestLoginButton"); }));
    press(Qt::Key_Space);
    // A press that must not arrive cannot be waited for, so the test gives it a fixed time to show
    // up.
    QTest::qWait(30);
    EXPECT_EQ(clicks(guest), 0);
}

// Follows one player's hands through the sign-in dialog without the mouse. Each step starts from
// the focus the last one left, so the order of the keys matters.
TEST_F(LoginScreenTest, EmailDialogTakesTheKeyboardTabsEntersAndClosesOnEscape) {
    const int signIn = clicksOn("TallyhubManager/LoginWithEmailAccount");
    const int close = clicksOn("FacebookManager/CloseLoginDialog");
    object("FacebookManager/idLoginDialog").setActive(true);
    ASSERT_TRUE(waitFor([&] { return focusIsIn("TallyhubManager/loginEmail"); }))
        << "the address field takes the focus when the dialog opens";
    type("ana@example.org");
    EXPECT_EQ(object("TallyhubManager/loginEmail").text(), "ana@example.org");
    press(Qt::Key_Return);  // Enter in the address goes on to the password
    ASSERT_TRUE(waitFor([&] { return focusIsIn("TallyhubManager/loginPassword"); }));
    type("secret1");
    EXPECT_EQ(object("TallyhubManager/loginPassword").text(), "secret1");
    press(Qt::Key_Return);  // Enter in the password submits
    EXPECT_TRUE(waitFor([&] { return clicks(signIn) == 1; }));
    // Submitting has left the focus in the password field, so a single Tab reaches the button.
    press(Qt::Key_Tab);
    EXPECT_TRUE(focusIsIn("TallyhubManager/LoginWithEmailAccount")) << "Tab: the sign-in button";
    press(Qt::Key_Space);
    // Two in all: one from Enter in the password and one from Space on the button.
    EXPECT_TRUE(waitFor([&] { return clicks(signIn) == 2; }));
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return clicks(close) == 1; })) << "Esc presses the close button";
}

TEST_F(LoginScreenTest, EveryDialogSubmitsOnEnterAndClosesOnEscape) {
    struct Case {
        const char* dialog;
        const char* lastField;
        const char* submit;
        const char* close;
    };
    // The sign-in dialog is missing here because it has its own test. In these two, only the last
    // field is expected to submit.
    const std::vector<Case> cases{
        {"FacebookManager/idRegisterDialog", "TallyhubManager/registerNickname",
         "TallyhubManager/RegisterNewAccountWithID", "FacebookManager/CloseRegisterDialog"},
        {"FacebookManager/forgetPasswordDialog", "TallyhubManager/resetPasswordEmail",
         "TallyhubManager/resetPassword", "FacebookManager/CloseForgetPasswordDialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        const int submit = clicksOn(c.submit);
        const int close = clicksOn(c.close);
        object(c.dialog).setActive(true);
        static_cast<QtUiObject&>(object(c.lastField)).item()->setProperty("text", "x");
        // Calls the field's own QML function by name. A wrong name would only give a warning, and
        // the wait below is what would fail.
        QMetaObject::invokeMethod(item(c.lastField), "takeFocus");
        ASSERT_TRUE(waitFor([&] { return focusIsIn(c.lastField); }));
        // This is the keypad's Enter. The other tests press Return, so both keys are covered.
        press(Qt::Key_Enter);
        EXPECT_TRUE(waitFor([&] { return clicks(submit) == 1; }));
        press(Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return clicks(close) == 1; }));
        // The listeners only count, so the close button's press is not relied on to hide the
        // dialog. It is switched off by hand before the next case.
        object(c.dialog).setActive(false);
    }
}

TEST_F(LoginScreenTest, TabGoesRoundAnOpenDialogNeverToTheScreenBelow) {
    // The login canvas stays on below the dialogs, so there are buttons the focus could wrongly
    // move to.
    object("FacebookManager/loginCanvas").setActive(true);
    const std::vector<std::pair<const char*, int>> dialogs{
        {"FacebookManager/idLoginDialog", 6},  // two fields, sign in, two links, close
        {"ConnectionLostController/canvas", 1},
        {"TallyhubManager/credentialsNotice", 1},
    };
    for (const auto& [dialog, stops] : dialogs) {
        SCOPED_TRACE(dialog);
        object(dialog).setActive(true);
        QTest::qWait(20);
        // Goes two steps forward and one back, over and over, so both directions are tried. A
        // dialog with one stop gets three presses, Tab, Tab and Backtab, and each must leave the
        // focus on its single control.
        for (int i = 0; i < 2 * stops + 1; ++i) {
            press(i % 3 == 2 ? Qt::Key_Backtab : Qt::Key_Tab);
            EXPECT_TRUE(focusIsIn(dialog)) << "press " << i;
        }
        object(dialog).setActive(false);
    }
}

// Walks the whole tree, hidden dialogs included, so a control without a name is found even if no
// other test opens its panel.
TEST_F(LoginScreenTest, EveryControlHasANameAScreenReaderCanSay) {
    // Two roots, because the objects that survive a scene change live in a layer beside the scene.
    std::deque<QQuickItem*> queue{engine().sceneRoot(), engine().keptLayer()};
    int controls = 0;
    while (!queue.empty()) {
        QQuickItem* at = queue.front();
        queue.pop_front();
        for (QQuickItem* child : at->childItems()) {
            queue.push_back(child);
        }
        // The inner text input is a built-in class and can be asked for by its exact name, unlike
        // the QML types.
        const bool input = at->inherits("QQuickTextInput");
        if (!isA(at, "ZButton") && !input) {
            continue;
        }
        ++controls;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(at);
        ASSERT_NE(accessible, nullptr) << engine().pathOf(at);
        EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty())
            << engine().pathOf(at) << " has no accessible name";
    }
    // Without a lower bound the test would also pass on an empty scene, where the loop finds
    // nothing to object to.
    EXPECT_GE(controls, 17) << "the login screen's buttons and fields were all visited";
}

// Takes the two connection windows through a scene change, uses them from the new scene and then
// destroys them.
TEST_F(LoginScreenTest, ConnectionDialogsOutliveTheSceneAndQuitIsReachable) {
    // Both have to be marked before the next scene is loaded, or they would go away with the login
    // scene.
    engine().keepAcrossScenes(object("ConnectionLostController"));
    engine().keepAcrossScenes(object("ReconnectWindowController"));
    engine().loadSceneObjects("MenuScene");
    QTest::qWait(20);
    auto& canvas = object("ConnectionLostController/canvas");
    EXPECT_FALSE(canvas.active());
    // Its bindings still run: the scene that made it is gone.
    canvas.setActive(true);
    // True only if the ancestors are active as well, so the dialog must hang under a live parent
    // after the change.
    EXPECT_TRUE(canvas.activeInHierarchy());
    const int quit = clicksOn("ConnectionLostController/closeApp");
    // Nothing else on the screen may catch the first Tab while the dialog is open.
    press(Qt::Key_Tab);
    EXPECT_TRUE(waitFor([&] { return focusIsIn("ConnectionLostController/closeApp"); }));
    press(Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return clicks(quit) == 1; }));
    auto& reconnect = object("ReconnectWindowController/window");
    reconnect.setActive(true);
    EXPECT_TRUE(reconnect.activeInHierarchy());
    // The game writes what it does into the window's message while it signs the player in again.
    platform::UiObject* message = reconnect.child("message");
    ASSERT_NE(message, nullptr);
    message->setText(std::string(SessionRecovery::ServerUnreachableText));
    EXPECT_EQ(message->text(), SessionRecovery::ServerUnreachableText);
    // Once the holders are destroyed (sign-out), nothing of the old scene stays reachable.
    object("ConnectionLostController").destroy();
    object("ReconnectWindowController").destroy();
    // Destruction may be finished only when events run, so the holder's disappearance is polled.
    EXPECT_TRUE(waitFor([&] { return engine().find("ConnectionLostController") == nullptr; }));
    // The kept objects came from the login scene. With them gone, a bare lookup must not find one
    // of its canvases either.
    EXPECT_EQ(engine().find("splashCanvas"), nullptr);
}

// Pictures of each state at the two phone sizes, for the eye (build/ci/tests/app/screens).
// At a fractional scale (405x720 is 1.125 times the stage) a translucent pill is one even
// colour from top to bottom: no darker seam through its middle, where its two halves meet.
TEST_F(LoginScreenTest, CoinChipsAtAFractionalScaleHaveNoSeamThroughTheirMiddle) {
    // Amounts short enough to leave the chips' right ends bare.
    object("StartScriptController/fbLoginCoinText").setText("5000");
    object("StartScriptController/guestLoginCoinText").setText("5000");
    object("FacebookManager/loginCanvas").setActive(true);
    // The first two sizes give scales of 1.125 and about 1.083, where edges fall between pixels.
    // The last is the stage at its own size, for comparison.
    for (const QSize size : {QSize(405, 720), QSize(390, 693), QSize(360, 640)}) {
        engine().window().resize(size);
        QTest::qWait(60);
        const QImage image = engine().window().grabWindow();
        ASSERT_FALSE(image.isNull());
        // Scene positions are in window units and the picture is in device pixels. On a screen
        // with ratio 2, a point at 100 lies at pixel 200.
        const double ratio = image.width() / static_cast<double>(size.width());
        for (const char* button :
             {"FacebookManager/facebookLoginButton", "FacebookManager/guestLoginButton",
              "FacebookManager/IDLoginButtonPressed"}) {
            SCOPED_TRACE(std::to_string(size.width()) + " " + button);
            auto* coins = item(button)->property("coins").value<QQuickItem*>();
            ASSERT_NE(coins, nullptr);
            // The chip is the pill that the amount sits on, which makes it the label's parent.
            QQuickItem* chip = coins->parentItem();
            // Between the amount and the chip's rounded right end, where only the fill shows.
            const QPointF from = chip->mapToScene(QPointF(80, chip->height() / 2 - 5)) * ratio;
            // Together with the first corner this marks a patch 8 units wide and 10 high across
            // the chip's middle. At scale 1.125 and ratio 1 it covers 9 by 11.25 pixels.
            const QPointF to = chip->mapToScene(QPointF(88, chip->height() / 2 + 5)) * ratio;
            int darkest = 255;
            int lightest = 0;
            // Rounding the start up and the end down keeps to pixels inside the patch: rows from
            // 100.4 to 111.65 become 101 to 111.
            for (int y = static_cast<int>(std::ceil(from.y())); y <= static_cast<int>(to.y());
                 ++y) {
                int sum = 0;
                int count = 0;
                for (int x = static_cast<int>(std::ceil(from.x())); x <= static_cast<int>(to.x());
                     ++x) {
                    // Each row is reduced to its mean grey, so a single odd pixel weighs little
                    // while a seam darkens its entire row.
                    sum += qGray(image.pixel(x, y));
                    ++count;
                }
                // Guards the division below, in case the patch were too narrow to hold a pixel.
                ASSERT_GT(count, 0);
                darkest = std::min(darkest, sum / count);
                lightest = std::max(lightest, sum / count);
            }
            // Compares the brightest row with the darkest on a scale of 0 to 255. Means of 120 and
            // 124 still pass, while 119 and 124 do not.
            EXPECT_LE(lightest - darkest, 4) << "a row of the chip stands out";
        }
    }
}

// Shows one state after another at both sizes and saves each. Beyond the picture's existence and
// size nothing is judged here.
TEST_F(LoginScreenTest, ScreenshotsAtPhoneSizes) {
    // The file name's first part, the object to switch on, and a step to run just before it is
    // shown.
    struct Shot {
        const char* name;
        const char* show;
        std::function<void()> prepare;
    };
    // Fills in the messages of all three dialogs at once. They stay on afterwards, so the later
    // register and recovery pictures show them too.
    auto showErrors = [this] {
        object("TallyhubManager/loginInvalidEmailorPassword").setActive(true);
        object("TallyhubManager/registerInvalidInput").setText("Invalid input specified");
        object("TallyhubManager/registerInvalidInput").setActive(true);
        object("TallyhubManager/resetPasswordInformationText")
            .setText("Email sent to your address. Check your inbox");
        object("TallyhubManager/resetPasswordInformationText").setActive(true);
    };
    // The order matters: the plain login comes before the e-mail shot turns the refusal on, and
    // login-refused shows the same canvas after it.
    const std::vector<Shot> shots{
        {"login", "FacebookManager/loginCanvas", [] {}},
        {"splash", "FacebookManager/splashCanvas", [] {}},
        {"email", "FacebookManager/idLoginDialog", showErrors},
        {"login-refused", "FacebookManager/loginCanvas", [] {}},
        {"register", "FacebookManager/idRegisterDialog", [] {}},
        {"recovery", "FacebookManager/forgetPasswordDialog", [] {}},
        {"connection-lost", "ConnectionLostController/canvas", [] {}},
        {"reconnect", "ReconnectWindowController/window", [] {}},
        {"credentials-notice", "TallyhubManager/credentialsNotice", [] {}},
    };
    object("StartScriptController/fbLoginCoinText").setText("20000");
    object("StartScriptController/guestLoginCoinText").setText("5000");
    // The folder is a macro fixed when the test is built, as QStringLiteral accepts only a
    // literal.
    const QString dir = QStringLiteral(LUDO_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    for (const QSize size : {QSize(360, 640), QSize(1080, 1920)}) {
        engine().window().resize(size);
        // The first round has left the refusal on, so it is hidden again or the second size would
        // have no plain login picture.
        object("TallyhubManager/loginInvalidEmailorPassword").setActive(false);
        for (const auto& shot : shots) {
            shot.prepare();
            object(shot.show).setActive(true);
            QTest::qWait(60);
            const QImage image = engine().window().grabWindow();
            ASSERT_FALSE(image.isNull()) << shot.name;
            // The grabbed picture is in device pixels: 360x640 on a screen with ratio 2 has to
            // give 720x1280.
            EXPECT_EQ(image.size(), size * engine().window().devicePixelRatio()) << shot.name;
            const QString file = QStringLiteral("%1/%2-%3x%4.png")
                                     .arg(dir, QLatin1StringView(shot.name))
                                     .arg(size.width())
                                     .arg(size.height());
            EXPECT_TRUE(image.save(file)) << file.toStdString();
            // Hidden again at once, so the next picture does not have this panel in it.
            object(shot.show).setActive(false);
        }
    }
}

}  // namespace
}  // namespace ludo::app::test
