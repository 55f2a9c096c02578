// The game code's texts reach the window through Qt's translators: with a translator installed
// that marks every text of the "Core" context, the texts the game writes into the menu and the
// match screens show marked, while the names and numbers filled into them stay as they are.

#include <QTranslator>

#include "EngineFixture.h"
#include "LaunchOptions.h"
#include "Scenes.h"
#include "match/GameFinishWindowController.h"
#include "match/GameGUIController.h"
#include "menu/FacebookFriendsMenu.h"
#include "menu/FortuneWheelManager.h"
#include "online/ControlAvatars.h"
#include "online/RoomlinkChatListener.h"
#include "platform/App.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/TickCount.h"

namespace ludo::app::test {
namespace {

// "‹source›" for the game code's texts; nothing (the source as it is) for any other context.
class MarkingTranslator final : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        if (QByteArrayView(context) != QByteArrayView("Core")) {
            return {};
        }
        return QStringLiteral("\u2039") + QString::fromUtf8(sourceText) + QStringLiteral("\u203A");
    }
    bool isEmpty() const override { return false; }
};

std::string marked(const std::string& text) {
    return "\u2039" + text + "\u203A";
}

// A player who owns the first chat pack and whose last free spin was `lastFreeSpin`.
platform::UserData record(std::int64_t lastFreeSpin) {
    platform::UserData data;
    for (const auto& [key, value] : std::map<std::string, std::string>{
             {"Coins", "15000"},
             {"AvatarIndex", "3"},
             {"PlayerName", "Ada"},
             {"GamesPlayed", "0"},
             {"TotalEarnings", "0"},
             {"TwoPlayerWins", "0"},
             {"FourPlayerWins", "0"},
             {"Chats", MyPlayerData::PackEntry(0)},
             {std::string(MyPlayerData::FortuneWheelLastFreeKey), ticksToText(lastFreeSpin)}}) {
        data[key] = {value, 0, true};
    }
    return data;
}

class TranslationWindowTest : public AppFixture {
protected:
    TranslationWindowTest() : AppFixture(13) {}

    void SetUp() override {
        ASSERT_TRUE(QCoreApplication::installTranslator(&translator_));
        AppFixture::SetUp();
    }
    void TearDown() override {
        AppFixture::TearDown();
        QCoreApplication::removeTranslator(&translator_);
    }

    // What the window shows: the QML item's own text.
    std::string shown(const std::string& path) {
        auto* found = static_cast<QtUiObject*>(engine_->find(path));
        EXPECT_NE(found, nullptr) << path;
        return found == nullptr ? std::string{}
                                : found->item()->property("text").toString().toStdString();
    }

    MarkingTranslator translator_;
};

TEST_F(TranslationWindowTest, MenuTextsShowTranslatedAroundUntouchedNames) {
    LaunchOptions launch;
    registerScenes(*app_, *engine_, launch);
    app_->run([&] {
        // The last free spin a day ago: the wheel's free turn is ready.
        app_->state<GameManager>().myPlayerData = std::make_shared<MyPlayerData>(
            record(engine_->localTicks() - std::int64_t{24} * 3600 * 10'000'000), true);
    });
    bool loaded = false;
    app_->run([&] { loaded = app_->loadSceneNow("MenuScene"); });
    ASSERT_TRUE(loaded);

    // A name holding a placeholder of its own and the markers stays exactly as typed.
    const std::string name = "Zo\u00eb %2 \u2039x\u203A";
    app_->run([&] {
        app_->findSceneComponent<RoomlinkChatListener>()->showInvitationDialog("", name, "2000",
                                                                               "12345678", 0);
        auto* friends = app_->findSceneComponent<FacebookFriendsMenu>();
        friends->addTallyhubFriends({"id-1"}, {"Bob"}, {});
        friends->updateFriendStatus(2, "id-1");
        friends->friendsObjects.front()->child("DeleteFriend")->click();
        app_->findSceneComponent<ControlAvatars>()->ShowJoinFailed("That room has closed.");
    });
    ASSERT_TRUE(waitFor([&] { return engine_->find("RoomlinkChatListener")->active(); }));
    const std::string friendRow =
        app_->findSceneComponent<FacebookFriendsMenu>()->friendsObjects.front()->path();

    struct Case {
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        {"RoomlinkChatListener/text", "\u2039" + name + " invite you to private room.\u203A"},
        {"RoomlinkChatListener/payoutCoinsText", "2000"},
        {friendRow + "/statusIndicatorText", marked("Online")},
        {friendRow + "/FriendName", "Bob"},
        {"InitMenuScript/fbFriendsMenu/confirmDialog/confirmDialogText",
         marked("Remove Bob from your friends?")},
        {"FortuneWheelManager/NextFreeTurnTimerText", marked("Ready!")},
        {"InitMenuScript/shopWindow/AddChatBubbles/list/row0/buttonText", marked("Owned")},
        {"InitMenuScript/shopWindow/AddChatBubbles/list/row0/chatName", marked("Motivate")},
        {"InitMenuScript/rewardDialogText", marked("1 Video = 250 Coins")},
        {"InitMenuScript/playerName", "Ada"},
        {"InitMenuScript/MatchPlayersCanvas/ControlAvatars/FailedToJoinRoomWindow/Message",
         marked("That room has closed.")},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(waitFor([&] { return shown(c.path) == c.text; }))
            << c.path << ": " << shown(c.path);
    }
}

TEST_F(TranslationWindowTest, MatchTextsShowTranslated) {
    LaunchOptions launch;
    launch.offline = true;
    launch.players = 2;
    launch.name = QStringLiteral("Tester");
    registerScenes(*app_, *engine_, launch);
    app_->run([&] { applyLaunchOptions(launch, app_->state<GameManager>()); });
    bool started = false;
    app_->run([&] { started = app_->loadSceneNow("GameScene"); });
    ASSERT_TRUE(started);
    EXPECT_TRUE(waitFor([&] { return shown("GameGUIController/ChatButton") == marked("CHAT"); }));
    app_->run([&] {
        GameFinishWindowController::MyOutcome outcome;
        outcome.place = 2;
        outcome.participants = 4;
        outcome.coins = 150;
        app_->findSceneComponent<GameFinishWindowController>()->showWindow({}, {}, 500, 0, "", "",
                                                                           outcome);
    });
    EXPECT_TRUE(waitFor([&] {
        return shown("GameGUIController/GameFinishWindow/Outcome") == marked("You finished 2nd");
    })) << shown("GameGUIController/GameFinishWindow/Outcome");
    EXPECT_EQ(shown("GameGUIController/GameFinishWindow/CoinsResult"), "+150");
}

}  // namespace
}  // namespace ludo::app::test
