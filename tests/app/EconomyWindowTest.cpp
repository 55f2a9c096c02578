// The economy and friends screens in the real window, on the services the game hosts itself
// (the embedded server with its sandbox store and sandbox ad service), at a phone's and a large
// window's size: the fortune wheel, the shop with the store's purchase window, the rewarded
// video and the interstitial, the friend list with other accounts of the same server (one of
// them online on the chat service), a friend's invitation, the player's own info and profile,
// and an opponent's info and a friend request in a match. On each screen every control is
// reached by Tab and named, and no text is cut, tiny or over another. Each screen is kept as a
// picture (set LUDO_SCREENSHOT_DIR to keep them).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <future>
#include <nlohmann/json.hpp>

#include "GameLaunch.h"
#include "PhoneSizes.h"
#include "WindowChecks.h"
#include "ads/InterstitialAdsControllerScript.h"
#include "net/BackendNetClient.h"
#include "net/BackendTransport.h"
#include "net/ChatNetClient.h"
#include "net/ChatTransport.h"
#include "online/RoomlinkChatListener2.h"
#include "platform/Clock.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticStrings.h"

namespace ludo::app::test {
namespace {

using nlohmann::json;
using platform::net::ServiceIds;

constexpr int kServerMs = 30000;  // loopback services on a loaded machine: generous
const std::string kShop = "InitMenuScript/shopWindow";
const std::string kFriends = "InitMenuScript/fbFriendsMenu";
const std::string kWheel = "FortuneWheelManager";

// A blocking request of the backend as the holder of `ticket`; the reply's body, or null when
// it failed.
json post(platform::net::HttpTransport& http, const std::string& ticket, const std::string& route,
          const json& body) {
    platform::net::HttpCall request;
    request.target = "/api/v1/" + route;
    request.body = body.dump();
    request.headers = {{"Content-Type", "application/json"}};
    if (!ticket.empty()) {
        request.headers.emplace_back("X-Session-Ticket", ticket);
    }
    auto answer = std::make_shared<std::promise<platform::net::HttpResult>>();
    auto reply = answer->get_future();
    http.send(request, [answer](platform::net::HttpResult r) { answer->set_value(r); });
    if (reply.wait_for(std::chrono::milliseconds(kServerMs)) != std::future_status::ready) {
        ADD_FAILURE() << route << " has no answer";
        return json();
    }
    const platform::net::HttpResult result = reply.get();
    EXPECT_EQ(result.status, 200) << route << ": " << result.body << result.transportError;
    return result.status == 200 ? json::parse(result.body, nullptr, false) : json();
}

// Another account of the same server, signed in over HTTP as a phone is, and online on the chat
// service while `goOnline` holds.
class OtherPlayer : public platform::ChatListener {
public:
    OtherPlayer(std::uint16_t port, ServiceIds ids, const std::string& device,
                const std::string& name)
        : port_(port),
          ids_(std::move(ids)),
          http_(platform::net::makeHttpTransport("127.0.0.1", port)) {
        const json login =
            call("login/custom-id",
                 {{"titleId", ids_.titleId}, {"customId", device}, {"createAccount", true}});
        id = login.value("playerId", "");
        ticket_ = login.value("sessionTicket", "");
        call("account/display-name", {{"displayName", name}});
        call("user-data/update", {{"data", {{"PlayerName", name}, {"AvatarIndex", "4"}}}});
    }
    ~OtherPlayer() override {
        if (chat_) {
            chat_->setListener(nullptr);
            chat_->disconnect();
        }
    }

    json call(const std::string& route, const json& body) {
        return post(*http_, ticket_, route, body);
    }
    void befriend(const std::string& playerId) {
        call("friends/add", {{"friendPlayerId", playerId}});
    }
    void goOnline() {
        const json token = call("auth-token", {{"appId", ids_.chatAppId}});
        chat_ = std::make_unique<platform::net::ChatNetClient>(
            platform::net::makeChatWebSocketTransport("127.0.0.1", port_));
        chat_->setListener(this);
        platform::AuthValues auth;
        auth.userId = id;
        auth.parameters = {{"username", id}, {"Token", token.value("token", "")}};
        chat_->connect(ids_.chatAppId, ids_.chatAppVersion, auth);
        ASSERT_TRUE(waitFor(
            [&] {
                pump();
                return connected_;
            },
            kServerMs))
            << "the chat service does not take " << id;
        chat_->setOnlineStatus(2);
        pump();
    }
    void sendPrivate(const std::string& to, const std::string& text) {
        ASSERT_TRUE(chat_);
        chat_->sendPrivateMessage(to, text);
        pump();
    }
    void pump() {
        if (chat_) {
            chat_->service();
        }
    }
    void OnChatConnected() override { connected_ = true; }

    std::string id;

private:
    std::uint16_t port_;
    ServiceIds ids_;
    std::unique_ptr<platform::net::HttpTransport> http_;
    std::string ticket_;
    std::unique_ptr<platform::net::ChatNetClient> chat_;
    bool connected_ = false;
};

class EconomyWindowTest : public ::testing::TestWithParam<QSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        server_ =
            std::make_unique<EmbeddedServer>(dir_.filePath(QStringLiteral("server")).toStdString());
        game_ = std::make_unique<Launch>(dir_, *server_, GetParam());
        ASSERT_TRUE(
            waitFor([&] { return game_->active("FacebookManager/loginCanvas"); }, kServerMs))
            << game_->logText();
        game_->clickOn("FacebookManager/guestLoginButton");
        ASSERT_TRUE(game_->reachesMenu()) << game_->logText();
        ASSERT_TRUE(waitFor([&] { return active("InitMenuScript/menuCanvas"); }, kServerMs));
        ASSERT_TRUE(waitFor([&] { return coins() > 0; }, kServerMs)) << game_->logText();
        pumpOthers_.setInterval(20);
        QObject::connect(&pumpOthers_, &QTimer::timeout, [this] {
            for (auto& other : others_) {
                other->pump();
            }
        });
        pumpOthers_.start();
    }
    void TearDown() override {
        pumpOthers_.stop();
        others_.clear();
        game_.reset();
        server_.reset();
    }

    Launch& game() { return *game_; }
    QQuickWindow& window() { return game_->engine().window(); }
    bool active(const std::string& path) { return game_->active(path); }
    QString text(const std::string& path) {
        QQuickItem* at = game_->item(path);
        return at != nullptr ? at->property("text").toString() : QString();
    }
    // An amount as shown ("5 000").
    static long amount(QString shown) {
        return shown.remove(QRegularExpression(QStringLiteral("[^0-9]"))).toLong();
    }
    long coins() { return amount(text("InitMenuScript/coinsText")); }
    void click(const std::string& path) {
        ASSERT_TRUE(waitFor([&] { return active(path); }, kServerMs)) << path << " is not shown";
        game_->clickOn(path);
    }
    void press(Qt::Key key) { QTest::keyClick(&window(), key); }
    OtherPlayer& other(const std::string& device, const std::string& name) {
        others_.push_back(
            std::make_unique<OtherPlayer>(server_->port(), server_->ids(), device, name));
        return *others_.back();
    }
    json asPlayer(const std::string& route, const json& body) {
        auto http = platform::net::makeHttpTransport("127.0.0.1", server_->port());
        return post(*http, playerTicket(), route, body);
    }
    // The game started again in the same place: it signs in by itself.
    void restart() {
        game_.reset();
        game_ = std::make_unique<Launch>(dir_, *server_, GetParam());
        ASSERT_TRUE(game_->reachesMenu()) << game_->logText();
        ASSERT_TRUE(waitFor([&] { return active("InitMenuScript/menuCanvas"); }, kServerMs));
        ASSERT_TRUE(waitFor([&] { return coins() > 0; }, kServerMs)) << game_->logText();
    }
    std::string playerTicket() {
        std::string ticket;
        game().app().run([&] {
            if (auto* backend = dynamic_cast<platform::net::BackendNetClient*>(
                    game().app().services().backend.get())) {
                ticket = backend->sessionTicket();
            }
        });
        return ticket;
    }

    // The stage as the window shows it: 9:16, scaled and centred.
    QRectF stage() {
        const QSizeF size = window().size();
        const qreal scale = std::min(size.width() / 360, size.height() / 640);
        return {(size.width() - 360 * scale) / 2, (size.height() - 640 * scale) / 2, 360 * scale,
                640 * scale};
    }
    // The screen under `path` as a player meets it: readable, every control named and reached
    // by Tab; then kept as a picture.
    void look(const std::string& path, const QString& name) {
        SCOPED_TRACE(path);
        QQuickItem* screen = game_->item(path);
        ASSERT_NE(screen, nullptr) << path;
        QTest::qWait(400);  // the show animations settle
        const QStringList layout = layoutFaults(screen, stage());
        EXPECT_TRUE(layout.isEmpty()) << layout.join(QLatin1Char('\n')).toStdString();
        keep(name);
        const QStringList keys = keyboardFaults(window(), screen);
        EXPECT_TRUE(keys.isEmpty()) << keys.join(QLatin1Char('\n')).toStdString();
    }
    void keep(const QString& name) {
        const QSize size = GetParam();
        const QString file = dir_.filePath(
            QStringLiteral("%1-%2x%3.png").arg(name).arg(size.width()).arg(size.height()));
        const QImage image = window().grabWindow();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(file));
        keepInScreenshotDir(file);
    }

    QTemporaryDir dir_;
    std::unique_ptr<EmbeddedServer> server_;
    std::unique_ptr<Launch> game_;
    std::vector<std::unique_ptr<OtherPlayer>> others_;
    QTimer pumpOthers_;
};

// The paid spin turns the wheel on its curve and the change shows; a free spin that is due
// ("Ready!") turns it for nothing and restarts the countdown.
TEST_P(EconomyWindowTest, TheFortuneWheelSpinsPaidAndFreeAndCountsDown) {
    click("InitMenuScript/ShowFortuneWheel");
    ASSERT_TRUE(waitFor([&] { return active(kWheel); }));
    ASSERT_TRUE(waitFor([&] { return !text(kWheel + "/NextFreeTurnTimerText").isEmpty(); }));
    if (active(kWheel + "/FreeTurnButton")) {  // a new player's first free spin
        click(kWheel + "/FreeTurnButton");
        ASSERT_TRUE(waitFor([&] { return active(kWheel + "/PaidTurnButton"); }, kServerMs));
    }
    const QRegularExpression countdown(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    ASSERT_TRUE(
        waitFor([&] { return countdown.match(text(kWheel + "/NextFreeTurnTimerText")).hasMatch(); },
                kServerMs))
        << text(kWheel + "/NextFreeTurnTimerText").toStdString();
    look(kWheel, QStringLiteral("wheel"));

    const long before = coins();
    click(kWheel + "/PaidTurnButton");
    ASSERT_TRUE(
        waitFor([&] { return text(kWheel + "/DeltaCoinsText") == QStringLiteral("-300"); }));
    QQuickItem* circle = game().item(kWheel + "/Circle");
    ASSERT_TRUE(waitFor([&] { return std::abs(circle->rotation()) > 400; }, kServerMs));
    EXPECT_FALSE(game().item(kWheel + "/PaidTurnButton")->property("interactable").toBool())
        << "no second spin while the wheel turns";
    keep(QStringLiteral("wheel-spinning"));
    ASSERT_TRUE(
        waitFor([&] { return text(kWheel + "/DeltaCoinsText").startsWith(u'+'); }, kServerMs));
    QTest::qWait(700);
    const long reward = amount(text(kWheel + "/DeltaCoinsText"));
    EXPECT_GT(reward, 0);
    EXPECT_TRUE(waitFor([&] { return coins() == before - 300 + reward; }, kServerMs))
        << coins() << " after " << before;
    look(kWheel, QStringLiteral("wheel-reward"));

    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !active(kWheel); }));

    // A returning player whose last free spin lies five hours back finds it ready.
    const std::int64_t fiveHoursAgo =
        game().engine().localTicks() - std::int64_t{5} * 3600 * platform::kTicksPerSecond;
    asPlayer(
        "user-data/update",
        {{"data",
          {{std::string(MyPlayerData::FortuneWheelLastFreeKey), std::to_string(fiveHoursAgo)}}}});
    restart();
    click("InitMenuScript/ShowFortuneWheel");
    ASSERT_TRUE(waitFor([&] { return active(kWheel + "/FreeTurnButton"); }, kServerMs))
        << text(kWheel + "/NextFreeTurnTimerText").toStdString() << game().logText();
    EXPECT_FALSE(active(kWheel + "/PaidTurnButton"));
    EXPECT_TRUE(active(kWheel + "/FreeTurnIndicator"));
    EXPECT_EQ(text(kWheel + "/NextFreeTurnTimerText"), QStringLiteral("Ready!"));
    look(kWheel, QStringLiteral("wheel-ready"));
    const long beforeFree = coins();
    click(kWheel + "/FreeTurnButton");
    ASSERT_TRUE(waitFor([&] { return active(kWheel + "/PaidTurnButton"); }, kServerMs));
    EXPECT_TRUE(
        waitFor([&] { return countdown.match(text(kWheel + "/NextFreeTurnTimerText")).hasMatch(); },
                kServerMs));
    ASSERT_TRUE(
        waitFor([&] { return text(kWheel + "/DeltaCoinsText").startsWith(u'+'); }, kServerMs));
    const long freeReward = amount(text(kWheel + "/DeltaCoinsText"));
    EXPECT_TRUE(waitFor([&] { return coins() == beforeFree + freeReward; }, kServerMs))
        << "a free spin costs nothing";
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !active(kWheel); }));
}

// The three tabs with their rows; a coin pack through the store's purchase window: a declined
// card credits nothing and says so, a cancel credits nothing, a confirmed purchase adds the pack.
TEST_P(EconomyWindowTest, TheShopSellsPacksAndCoinsThroughThePurchaseWindow) {
    click("InitMenuScript/showAdStore");
    ASSERT_TRUE(waitFor([&] { return active(kShop); }));
    ASSERT_TRUE(waitFor([&] { return active(kShop + "/AddChatBubbles/list/row0"); }));
    EXPECT_TRUE(active(kShop + "/pages/2")) << "the chat packs at start";
    look(kShop, QStringLiteral("shop-chats"));

    // A chat pack asks before it takes coins, and says what was bought after.
    const long start = coins();
    // Pressed as a screen reader or the keyboard does: the row sits in a list that flicks.
    ASSERT_TRUE(QMetaObject::invokeMethod(game().item(kShop + "/AddChatBubbles/list/row0/button"),
                                          "press"));
    ASSERT_TRUE(waitFor([&] { return active(kShop + "/packConfirm"); })) << game().logText();
    EXPECT_TRUE(text(kShop + "/packConfirm/message").startsWith(u"Buy Motivate for"));
    look(kShop + "/packConfirm", QStringLiteral("shop-pack-confirm"));
    EXPECT_EQ(coins(), start);
    click(kShop + "/packConfirm/confirmButton");
    ASSERT_TRUE(
        waitFor([&] { return text(kShop + "/packConfirm/message").contains(u"is yours"); }));
    look(kShop + "/packConfirm", QStringLiteral("shop-pack-bought"));
    EXPECT_TRUE(waitFor([&] { return coins() == start - 1000; }, kServerMs)) << coins();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !active(kShop + "/packConfirm"); }));
    ASSERT_TRUE(active(kShop));

    click(kShop + "/ChangeStoreTabsColor/tabs/1");
    ASSERT_TRUE(waitFor([&] { return active(kShop + "/AddEmojiBubbles/list/row0"); }));
    look(kShop, QStringLiteral("shop-emoji"));

    click(kShop + "/ChangeStoreTabsColor/tabs/0");
    const std::string pack = kShop + "/BuyItemControl/1";
    ASSERT_TRUE(waitFor(
        [&] {
            const QString price = text(pack + "/priceText");
            return !price.isEmpty() && price != QStringLiteral("\u2026");
        },
        kServerMs))
        << game().logText();
    look(kShop, QStringLiteral("shop-coins"));

    const long before = coins();
    click(pack + "/buyItem");
    ASSERT_TRUE(waitFor([&] { return active("StorePurchaseWindow"); }, kServerMs))
        << game().logText();
    EXPECT_FALSE(text("StorePurchaseWindow/price").isEmpty());
    look("StorePurchaseWindow", QStringLiteral("store-purchase"));
    click("StorePurchaseWindow/decline");
    ASSERT_TRUE(waitFor([&] { return active("InitMenuScript/comingSoon"); }, kServerMs))
        << "the player is told: " << game().logText();
    EXPECT_TRUE(text("InitMenuScript/comingSoon/message").contains(u"declined"));
    look("InitMenuScript/comingSoon", QStringLiteral("store-declined"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !active("InitMenuScript/comingSoon"); }));
    EXPECT_EQ(coins(), before);

    click(pack + "/buyItem");
    ASSERT_TRUE(waitFor([&] { return active("StorePurchaseWindow"); }, kServerMs));
    press(Qt::Key_Escape);  // the player's own cancel needs no message
    ASSERT_TRUE(waitFor([&] { return !active("StorePurchaseWindow"); }));
    EXPECT_TRUE(
        waitFor([&] { return game().engine().log().contains("UserCancelled"); }, kServerMs));
    EXPECT_FALSE(active("InitMenuScript/comingSoon"));
    EXPECT_EQ(coins(), before);

    click(pack + "/buyItem");
    ASSERT_TRUE(waitFor([&] { return active("StorePurchaseWindow"); }, kServerMs));
    press(Qt::Key_Return);  // the focused confirm
    EXPECT_TRUE(waitFor([&] { return coins() == before + 1000; }, kServerMs))
        << coins() << game().logText();
    EXPECT_TRUE(waitFor([&] { return amount(text(kShop + "/coinsTextShop")) == before + 1000; }));
}

// The rewarded video plays with its countdown and credits 250 coins; an interstitial's close
// button comes after a few seconds, and Escape then closes it.
TEST_P(EconomyWindowTest, TheVideoRewardAndTheInterstitialShowOverTheMenu) {
    ASSERT_TRUE(waitFor([&] { return active("AdsVideoReady"); }, kServerMs)) << game().logText();
    const long before = coins();
    click("InitMenuScript/ShowRewardedAd");
    ASSERT_TRUE(waitFor([&] { return active("AdsOverlay/video"); }, kServerMs)) << game().logText();
    ASSERT_TRUE(waitFor([&] { return !text("AdsOverlay/video/countdown").isEmpty(); }));
    look("AdsOverlay", QStringLiteral("ad-video"));
    EXPECT_TRUE(waitFor([&] { return !active("AdsOverlay"); }, kServerMs));
    EXPECT_TRUE(waitFor([&] { return coins() == before + 250; }, kServerMs))
        << coins() << game().logText();

    const std::string unit(StaticStrings::adMobAndroidID);
    bool loaded = false;
    game().app().run([&] {
        game().app().services().ads->loadInterstitial(
            InterstitialAdsControllerScript::Network, unit,
            [&loaded](bool ok, const std::string&) { loaded = ok; });
    });
    ASSERT_TRUE(waitFor([&] { return loaded; }, kServerMs)) << game().logText();
    bool closed = false;
    game().app().run(
        [&] { game().app().services().ads->showInterstitial(unit, [&closed] { closed = true; }); });
    ASSERT_TRUE(waitFor([&] { return active("AdsOverlay/interstitial"); }));
    EXPECT_FALSE(active("AdsOverlay/interstitial/closeInterstitial")) << "not at once";
    QTest::qWait(400);
    keep(QStringLiteral("ad-interstitial"));
    ASSERT_TRUE(
        waitFor([&] { return active("AdsOverlay/interstitial/closeInterstitial"); }, kServerMs));
    look("AdsOverlay", QStringLiteral("ad-interstitial-close"));
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return closed && !active("AdsOverlay"); }));
}

// Other accounts of the server in the friend list: the online one with a green dot, the
// offline one red; the filter, the removal's confirmation, a challenge without a room, and
// the online friend's invitation to his private room.
TEST_P(EconomyWindowTest, TheFriendListShowsPresenceFiltersRemovesAndTakesInvitations) {
    const std::string me = game().playerId();
    ASSERT_FALSE(me.empty());
    OtherPlayer& bea = other("bea-phone", "Bea");
    OtherPlayer& max = other("max-phone", "Maximiliana Augusta");
    bea.befriend(me);  // so that the player may see her presence
    bea.goOnline();
    for (const std::string& id : {bea.id, max.id}) {  // as the game's add-friend button does
        asPlayer("friends/add", {{"friendPlayerId", id}});
    }
    OtherPlayer& cy = other("cy-phone", "Cy");
    cy.befriend(me);  // a request the player has not answered yet

    click("InitMenuScript/showFacebookFriends");
    ASSERT_TRUE(waitFor([&] { return active(kFriends); }));
    auto rowOf = [&](const QString& name) -> std::string {
        for (int i = 0; i < 16; ++i) {  // rows are numbered on from one opening to the next
            const std::string row = kFriends + "/list/row" + std::to_string(i);
            if (active(row) && text(row + "/FriendName").startsWith(name)) {
                return row;
            }
        }
        return {};
    };
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string row = rowOf(QStringLiteral("Bea"));
            return !row.empty() && text(row + "/statusIndicatorText") == QStringLiteral("Online");
        },
        kServerMs))
        << game().logText();
    const std::string beaRow = rowOf(QStringLiteral("Bea"));
    ASSERT_TRUE(waitFor([&] { return !rowOf(QStringLiteral("Maximiliana")).empty(); }, kServerMs));
    const std::string maxRow = rowOf(QStringLiteral("Maximiliana"));
    // Max never added the player back: a request, not an offline friend.
    EXPECT_EQ(text(maxRow + "/statusIndicatorText"), QStringLiteral("Request sent"));
    EXPECT_NE(game().item(beaRow + "/statusIndicator")->property("tint"),
              game().item(maxRow + "/statusIndicator")->property("tint"));
    ASSERT_TRUE(waitFor([&] { return !rowOf(QStringLiteral("Cy")).empty(); }, kServerMs));
    EXPECT_TRUE(active(rowOf(QStringLiteral("Cy")) + "/AcceptFriend"));
    EXPECT_EQ(text(rowOf(QStringLiteral("Cy")) + "/requestText"),
              QStringLiteral("Wants to be friends"));
    EXPECT_FALSE(active(kFriends + "/friendsMenu/emptyText"));
    look(kFriends, QStringLiteral("friends"));

    game().typeInto(kFriends + "/filterInputField", "MAXI");
    ASSERT_TRUE(waitFor([&] { return !active(beaRow); }));
    EXPECT_TRUE(active(maxRow));
    look(kFriends, QStringLiteral("friends-filter"));
    game().clickOn(kFriends + "/filterInputField");
    QTest::keyClick(&window(), Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    ASSERT_TRUE(waitFor([&] { return active(beaRow); }))
        << "filter \"" << text(kFriends + "/filterInputField").toStdString() << "\"";

    click(maxRow + "/DeleteFriend");
    ASSERT_TRUE(waitFor([&] { return active(kFriends + "/confirmDialog"); }));
    EXPECT_TRUE(text(kFriends + "/confirmDialog/confirmDialogText").contains(u"Maximiliana"));
    look(kFriends + "/confirmDialog", QStringLiteral("friends-remove"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !active(kFriends + "/confirmDialog"); }));
    EXPECT_TRUE(active(maxRow)) << "kept";

    click(beaRow + "/InviteFriendButton");
    ASSERT_TRUE(waitFor([&] { return active("InitMenuScript/comingSoon"); }));
    look("InitMenuScript/comingSoon", QStringLiteral("friends-challenge-no-room"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !active("InitMenuScript/comingSoon"); }));

    // Accepting Cy makes him a friend: his rebuilt row shows his presence, with Play.
    click("InitMenuScript/showFacebookFriends");
    ASSERT_TRUE(waitFor([&] { return !rowOf(QStringLiteral("Cy")).empty(); }, kServerMs));
    click(rowOf(QStringLiteral("Cy")) + "/AcceptFriend");
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string row = rowOf(QStringLiteral("Cy"));
            return !row.empty() && active(row + "/InviteFriendButton") &&
                   text(row + "/statusIndicatorText") == QStringLiteral("Offline");
        },
        kServerMs))
        << game().logText();
    EXPECT_TRUE(cy.call("friends/list", json::object())["friends"][0]["accepted"].get<bool>());

    bea.sendPrivate(me, "INVITE_TO_PLAY_PRIVATE;Bea;2000;12345678");
    ASSERT_TRUE(waitFor([&] { return active("RoomlinkChatListener"); }, kServerMs))
        << game().logText();
    EXPECT_EQ(text("RoomlinkChatListener/text"), QStringLiteral("Bea invite you to private room."));
    look("RoomlinkChatListener", QStringLiteral("invitation"));
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !active("RoomlinkChatListener"); }));
}

// The player's own statistics from the menu, and the profile editor they lead to.
TEST_P(EconomyWindowTest, ThePlayerInfoFromTheMenuLeadsToTheProfile) {
    click("InitMenuScript/ShowPlayerInfo");
    ASSERT_TRUE(waitFor([&] { return active("PlayerInfoController"); }));
    EXPECT_EQ(amount(text("PlayerInfoController/CurrentMoneyValue")), coins());
    EXPECT_EQ(text("PlayerInfoController/WinRateValue"), QStringLiteral("0%"));
    EXPECT_TRUE(active("PlayerInfoController/editProfileButton"));
    EXPECT_FALSE(active("PlayerInfoController/addFriendButton"));
    look("PlayerInfoController", QStringLiteral("player-info-own"));
    click("PlayerInfoController/editProfileButton");
    ASSERT_TRUE(waitFor([&] { return active("EditProfileController"); }));
    EXPECT_FALSE(active("PlayerInfoController"));
    look("EditProfileController", QStringLiteral("edit-profile"));
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !active("EditProfileController"); }));
}

// In a match against bots: an opponent's info with the add-friend button (a bot is never
// added), and a friend request as another participant's arrives.
TEST_P(EconomyWindowTest, AnOpponentsInfoAndAFriendRequestInAMatch) {
    click("InitMenuScript/ShowGameConfiguration/1");
    click("InitMenuScript/GameConfigurationScreen/startGame");
    ASSERT_TRUE(waitFor([&] { return game().engine().sceneName() == "GameScene"; }, 2 * kServerMs))
        << game().logText();
    const std::string opponent = "GameGUIController/Players/1/AvatarButton";
    ASSERT_TRUE(waitFor([&] { return active(opponent); }, kServerMs));
    QTest::qWait(500);
    click(opponent);
    ASSERT_TRUE(waitFor([&] { return active("PlayerInfoWindow"); }));
    EXPECT_TRUE(active("PlayerInfoWindow/addFriendButton"));
    EXPECT_FALSE(active("PlayerInfoWindow/editProfileButton"));
    look("PlayerInfoWindow", QStringLiteral("player-info-opponent"));
    click("PlayerInfoWindow/addFriendButton");
    EXPECT_TRUE(waitFor([&] { return active("GameGUIController/addedFriendWindow"); }));
    EXPECT_TRUE(game().engine().log().contains("Add Friend - It's bot!"));

    game().app().run([&] {
        auto* request = game().app().findSceneComponent<RoomlinkChatListener2>();
        ASSERT_NE(request, nullptr);
        request->showInvitationDialog("0123456789ABCDEF", "Bea", std::nullopt);
    });
    ASSERT_TRUE(waitFor([&] { return active("invitiationDialog"); }));
    EXPECT_EQ(text("invitiationDialog/text"), QStringLiteral("Bea want to add you to Friends"));
    look("invitiationDialog", QStringLiteral("friend-request"));
    click("invitiationDialog/rejectButton");
    EXPECT_TRUE(waitFor([&] { return !active("invitiationDialog"); }));
}

INSTANTIATE_TEST_SUITE_P(Sizes, EconomyWindowTest, kPhoneSizes, phoneSizeName);

}  // namespace
}  // namespace ludo::app::test
