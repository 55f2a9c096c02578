// The social-network sandbox's own sign-in window against the real sandbox of an embedded
// server: a new account by name with a permission unticked, the same account picked again, the
// ways to cancel, and what the SDK makes of answers the window could never give.

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>

#include "EngineFixture.h"
#include "GameServices.h"
#include "net/BackendTransport.h"
#include "net/SocialSandboxSdk.h"
#include "services/SandboxSignInWindow.h"

namespace ludo::app::test {
namespace {

using platform::SocialLoginResult;
using platform::net::SocialSandboxChoice;
using platform::net::SocialSandboxSdk;
using platform::net::SocialSandboxSignInRequest;

// Signs in through the sandbox window with real mouse and key events while an embedded server
// answers the SDK. The SDK asks through the window's chooser, the window replies with a choice,
// and the SDK turns that into a token, a cancellation or an error. startLogin() opens the window
// and finished() waits for the result; in between, tests act on items found by their object names.
// One test swaps in a chooser of its own to give the SDK answers directly, and the last checks the
// account file without window or server.
constexpr int kSandboxMs = 30000;
// The order matters: the permissions of a token are compared with lists in this same order.
const std::vector<std::string> kAsked{"public_profile", "email", "user_friends"};

class SandboxSignInTest : public EngineFixture {
protected:
    // The SDK comes last because it needs the server's port and the window's chooser; the window
    // in turn needs the base fixture's QML engine.
    void SetUp() override {
        EngineFixture::SetUp();
        window_ = std::make_unique<SandboxSignInWindow>(engine().qmlEngine());
        server_ =
            std::make_unique<EmbeddedServer>(tempPath(QStringLiteral("server")).toStdString());
        accountsFile_ = tempPath(QStringLiteral("social-accounts")).toStdString();
        sdk_ = std::make_unique<SocialSandboxSdk>(
            platform::net::makeHttpTransport("127.0.0.1", server_->port()), engine().scheduler(),
            platform::net::socialAccountFile(accountsFile_));
        sdk_->setChooser(window_->chooser());
    }
    // Taken down from the user to the used: the SDK holds the window's chooser and talks to the
    // server, so it goes first. The base goes last, since the SDK was given its scheduler and the
    // window its QML engine.
    void TearDown() override {
        sdk_.reset();
        window_.reset();
        server_.reset();
        EngineFixture::TearDown();
    }

    // Starts a sign-in; the result lands in the returned holder.
    std::shared_ptr<std::optional<SocialLoginResult>> startLogin() {
        // The callback shares ownership of the holder, so a result that arrives after the caller
        // has let go still has somewhere to land. The optional stays empty until then, which is
        // how a pending sign-in is told from a finished one.
        auto result = std::make_shared<std::optional<SocialLoginResult>>();
        sdk_->logInWithReadPermissions(kAsked,
                                       [result](const SocialLoginResult& r) { *result = r; });
        EXPECT_TRUE(waitFor([&] { return window_->isOpen(); })) << "the sandbox window opens";
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_->window()));
        return result;
    }
    SocialLoginResult finished(const std::shared_ptr<std::optional<SocialLoginResult>>& result) {
        EXPECT_TRUE(waitFor([&] { return result->has_value(); }, kSandboxMs));
        return result->value_or(SocialLoginResult{false, "no answer", std::nullopt});
    }
    // The window's item of that name (rows of a list are no QObject children: walk the items).
    QQuickItem* item(const char* name) {
        // A breadth-first walk, so the match nearest the root wins if a name occurs twice. The
        // vector grows while it is walked, which is why it is indexed: an insert may move its
        // storage and would invalidate iterators.
        std::vector<QQuickItem*> queue{window_->content()};
        for (std::size_t i = 0; i < queue.size(); ++i) {
            QQuickItem* at = queue[i];
            if (at == nullptr) {
                continue;
            }
            if (at->objectName() == QLatin1StringView(name)) {
                return at;
            }
            const auto kids = at->childItems();
            queue.insert(queue.end(), kids.begin(), kids.end());
        }
        ADD_FAILURE() << "the sandbox window has no " << name;
        return nullptr;
    }
    // A failed ASSERT returns from this helper only; the failure is recorded, but the calling test
    // runs on.
    void click(const char* name) {
        QQuickItem* at = item(name);
        ASSERT_NE(at, nullptr);
        ASSERT_TRUE(at->isVisible()) << name;
        const QPointF centre = at->mapToScene(QPointF(at->width() / 2, at->height() / 2));
        QTest::mouseClick(window_->window(), Qt::LeftButton, {}, centre.toPoint());
    }
    // One key event per char, so this suits plain ASCII only. The text goes to whichever item has
    // the focus.
    void type(const std::string& text) {
        for (char c : text) {
            QTest::keyClick(window_->window(), c);
        }
    }
    // Asks the sandbox itself for the name, with the token of the last sign-in. The raw answer is
    // returned for the caller to search, or an empty string if none came in time.
    std::string graphName() {
        std::optional<platform::GraphResult> answer;
        sdk_->graphGet("me?fields=name", [&](const platform::GraphResult& r) { answer = r; });
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }, kSandboxMs));
        return answer ? answer->rawText : "";
    }

    std::unique_ptr<EmbeddedServer> server_;
    std::string accountsFile_;
    std::unique_ptr<SandboxSignInWindow> window_;
    std::unique_ptr<SocialSandboxSdk> sdk_;
};

TEST_F(SandboxSignInTest, NewAccountByNameWithoutFriendsThenTheSameAccountPickedAgain) {
    auto first = startLogin();
    ASSERT_TRUE(item("newAccountName")->isVisible()) << "a device with no account offers a new one";
    for (const auto& permission : kAsked) {
        QQuickItem* toggle = item(("permission_" + permission).c_str());
        ASSERT_NE(toggle, nullptr);
        EXPECT_TRUE(toggle->property("checked").toBool()) << permission << " is offered ticked";
    }
    click("newAccountName");
    type("Ana Sandbox");
    // Permissions start ticked, so this click takes one away; the token must then list the other
    // two only.
    click("permission_user_friends");
    EXPECT_FALSE(item("permission_user_friends")->property("checked").toBool());
    click("SandboxContinue");
    const SocialLoginResult made = finished(first);
    ASSERT_TRUE(made.token.has_value()) << made.error;
    EXPECT_FALSE(made.cancelled);
    EXPECT_EQ(made.token->permissions, (std::vector<std::string>{"public_profile", "email"}));
    EXPECT_FALSE(window_->isOpen());
    EXPECT_NE(graphName().find("Ana Sandbox"), std::string::npos) << "a real sandbox account";

    auto second = startLogin();
    QQuickItem* remembered = item("account_0");
    ASSERT_NE(remembered, nullptr);
    EXPECT_TRUE(remembered->property("text").toString().contains(QStringLiteral("Ana Sandbox")));
    EXPECT_FALSE(item("newAccountName")->isVisible()) << "the remembered account is chosen";
    click("SandboxContinue");
    const SocialLoginResult again = finished(second);
    ASSERT_TRUE(again.token.has_value()) << again.error;
    EXPECT_EQ(again.token->userId, made.token->userId);
    // All three again: the tick removed in the first sign-in is not remembered for the second.
    EXPECT_EQ(again.token->permissions.size(), 3U);
}

TEST_F(SandboxSignInTest, CancelButtonEscapeAndClosingTheWindowEachCancel) {
    // The actions are stored and run only after startLogin() has opened a window, so each way of
    // cancelling gets a fresh sign-in in the same fixture.
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"cancel button", [this] { click("SandboxCancel"); }},
        {"Esc", [this] { QTest::keyClick(window_->window(), Qt::Key_Escape); }},
        {"window closed", [this] { window_->window()->close(); }},
    };
    for (const auto& [way, act] : ways) {
        SCOPED_TRACE(way);
        auto pending = startLogin();
        act();
        const SocialLoginResult result = finished(pending);
        EXPECT_TRUE(result.cancelled);
        EXPECT_FALSE(result.token.has_value());
        EXPECT_FALSE(window_->isOpen());
    }
    // Checked after all three ways, so a file left by any one of them is noticed.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(accountsFile_))) << "no account was made";
}

TEST_F(SandboxSignInTest, ANewAccountWithoutANameIsRefusedInTheWindow) {
    auto pending = startLogin();
    click("SandboxContinue");
    ASSERT_TRUE(waitFor([&] { return item("sandboxError")->isVisible(); }));
    EXPECT_TRUE(window_->isOpen()) << "the window stays for a name";
    // The refusal stays inside the window: the SDK has no result yet, so the player can still type
    // a name or cancel.
    EXPECT_FALSE(pending->has_value());
    type("   ");
    click("SandboxContinue");
    EXPECT_TRUE(window_->isOpen()) << "spaces are no name";
    click("SandboxCancel");
    EXPECT_TRUE(finished(pending).cancelled);
}

TEST_F(SandboxSignInTest, ScreenshotsAtPhoneSizes) {
    // One remembered account, so the list shows.
    platform::net::socialAccountFile(accountsFile_).save({"10000001", "not-a-secret", "Ana"});
    auto pending = startLogin();
    const QString dir = QStringLiteral(LUDO_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    for (const QSize size : {QSize(360, 640), QSize(1080, 1920)}) {
        window_->window()->resize(size);
        // Gives the event loop time to resize the window and lay out the items before the picture
        // is taken.
        QTest::qWait(60);
        const QImage image = window_->window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(
            QStringLiteral("%1/sandbox-%2x%3.png").arg(dir).arg(size.width()).arg(size.height())));
    }
    // Ends the open sign-in, so that no request is left pending when the fixture is taken down.
    click("SandboxCancel");
    finished(pending);
}

// The SDK's side of the window: answers a window could not give are refused clearly.
TEST_F(SandboxSignInTest, TheSdkRefusesUnknownAccountsBadNamesAndSecondAnswers) {
    std::function<void(SocialSandboxChoice)> answer;
    SocialSandboxSignInRequest asked;
    // This chooser opens no window. It stores the request and the reply function, so the test
    // decides when to answer and with what.
    sdk_->setChooser([&](const SocialSandboxSignInRequest& request, auto reply) {
        asked = request;
        answer = std::move(reply);
    });
    // An account id that does not exist, a name of spaces only, and a name of 65 letters, one over
    // the limit of 64.
    const std::vector<std::pair<SocialSandboxChoice, std::string>> cases{
        {SocialSandboxChoice{false, "99999999", {}, kAsked}, "no sandbox account"},
        {SocialSandboxChoice{false, {}, "  ", kAsked}, "name of 1 to 64"},
        {SocialSandboxChoice{false, {}, std::string(65, 'a'), kAsked}, "name of 1 to 64"},
    };
    for (const auto& [choice, error] : cases) {
        std::optional<SocialLoginResult> result;
        sdk_->logInWithReadPermissions(kAsked, [&](const SocialLoginResult& r) { result = r; });
        ASSERT_TRUE(answer);
        EXPECT_EQ(asked.permissions, kAsked);
        answer(choice);
        // This second answer says cancelled. If it were obeyed, the result would be a cancellation
        // rather than the error the case expects.
        answer(SocialSandboxChoice{true, {}, {}, {}});  // a second answer is ignored
        ASSERT_TRUE(waitFor([&] { return result.has_value(); }, kSandboxMs));
        EXPECT_FALSE(result->cancelled);
        EXPECT_FALSE(result->token.has_value());
        EXPECT_NE(result->error.find(error), std::string::npos) << result->error;
    }
    // Permissions beyond what the game asked for are never granted.
    std::optional<SocialLoginResult> result;
    sdk_->logInWithReadPermissions({"public_profile"},
                                   [&](const SocialLoginResult& r) { result = r; });
    // The choice offers three permissions though one was asked for; the token must hold only that
    // one.
    answer(SocialSandboxChoice{false, {}, "Bo", {"public_profile", "email", "user_friends"}});
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }, kSandboxMs));
    ASSERT_TRUE(result->token.has_value()) << result->error;
    EXPECT_EQ(result->token->permissions, std::vector<std::string>{"public_profile"});
}

TEST(SocialAccountFileTest, AnEarlierSingleAccountFileIsReadAndKeptBesideNewOnes) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("accounts")).toStdString();
    {
        QFile old(QString::fromStdString(path));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The earlier form is the id and the secret on a line each, with no name.
        old.write("10000001\nsecret-one\n");
    }
    auto store = platform::net::socialAccountFile(path);
    auto all = store.loadAll();
    ASSERT_EQ(all.size(), 1U);
    EXPECT_EQ(all[0].userId, "10000001");
    EXPECT_EQ(all[0].secret, "secret-one");
    // The tab and the line break each become a space, as stored lines could otherwise be cut in
    // the middle of a name.
    store.save({"10000002", "secret-two", "Bo\tthe\nsecond"});
    all = store.loadAll();
    ASSERT_EQ(all.size(), 2U);
    EXPECT_EQ(all[0].userId, "10000002") << "the one used last comes first";
    EXPECT_EQ(all[0].name, "Bo the second") << "no tab or line break splits a stored line";
    EXPECT_EQ(all[1].userId, "10000001");
    // The older account is saved again unchanged: it moves to the front, where load() finds it,
    // and the count stays at 2.
    store.save(all[1]);
    EXPECT_EQ(store.load()->userId, "10000001");
    EXPECT_EQ(store.loadAll().size(), 2U) << "saving again moves it, never doubles it";
    // Masking with the two read flags leaves nothing only if neither the group nor others may read
    // the file.
    EXPECT_EQ(QFile(QString::fromStdString(path)).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions{})
        << "readable by its owner only";
}

}  // namespace
}  // namespace ludo::app::test
