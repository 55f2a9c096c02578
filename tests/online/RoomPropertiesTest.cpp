/*
 * Checks how a game selection becomes room properties and how those properties are read back.
 * Mode, type and fee are joined into one text key under "m", so phones meet only when all three
 * agree, while a private room carries its fee and mode as separate properties. The readers are
 * also fed missing, wrongly typed and out-of-range values, and a captured log tells a refused
 * value from one that is merely absent. The test of the current selection needs an App in scope,
 * because GameManager belongs to one.
 */
#include "online/RoomProperties.h"

#include <gtest/gtest.h>

#include <set>

#include "online/BotMoves.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "state/GameManager.h"

using namespace ludo;
using platform::Properties;

TEST(RoomProperties, MatchmakingKeyIsModeTypeAndFee) {
    EXPECT_EQ(matchmakingKey(MyGameMode::Master, MyGameType::FourPlayer, 2000000),
              "MasterFourPlayer2000000");
    EXPECT_EQ(matchmakingKey(MyGameMode::Classic, MyGameType::TwoPlayer, 500),
              "ClassicTwoPlayer500");
    EXPECT_EQ(matchmakingKey(MyGameMode::Quick, MyGameType::FourPlayer, 1000000),
              "QuickFourPlayer1000000");
    // Different selections never meet.
    EXPECT_NE(matchmakingKey(MyGameMode::Classic, MyGameType::TwoPlayer, 500),
              matchmakingKey(MyGameMode::Classic, MyGameType::TwoPlayer, 5000));
    // The same type and fee under another mode must give another key, just as the same mode and
    // type with another fee does above.
    EXPECT_NE(matchmakingKey(MyGameMode::Classic, MyGameType::TwoPlayer, 500),
              matchmakingKey(MyGameMode::Quick, MyGameType::TwoPlayer, 500));
    EXPECT_EQ(expectedRandomRoomProperties(MyGameMode::Quick, MyGameType::TwoPlayer, 10000),
              (Properties{{"m", std::string("QuickTwoPlayer10000")}}));
}

TEST(RoomProperties, RandomAndPrivateRoomOptions) {
    // The player count, bot-move text and first player passed in must reach the options unchanged.
    // "v" is a lobby key even though no property of that name is set here.
    const auto random =
        randomRoomOptions(MyGameMode::Classic, MyGameType::TwoPlayer, 500, 2, "1;2", 1);
    EXPECT_EQ(random.maxPlayers, 2);
    EXPECT_TRUE(random.isOpen);
    EXPECT_TRUE(random.isVisible);
    EXPECT_EQ(random.lobbyKeys, (std::vector<std::string>{"m", "v"}));
    EXPECT_EQ(random.properties, (Properties{{"m", std::string("ClassicTwoPlayer500")},
                                             {"bt", std::string("1;2")},
                                             {"fp", std::int32_t{1}}}));

    const auto privateRoom = privateRoomOptions(250000, MyGameMode::Master);
    EXPECT_EQ(privateRoom.maxPlayers, 4);
    EXPECT_TRUE(privateRoom.isOpen);
    EXPECT_TRUE(privateRoom.isVisible);
    EXPECT_EQ(privateRoom.lobbyKeys, (std::vector<std::string>{"pc"}));
    EXPECT_EQ(privateRoom.properties,
              (Properties{{"pc", std::int32_t{250000}}, {"md", std::string("Master")}}));
    // The mode has to survive being written and read back. When "md" is missing, holds an unknown
    // name or holds a number instead of text, the reader falls back to Classic.
    const std::pair<Properties, MyGameMode> modes[] = {
        {privateRoom.properties, MyGameMode::Master},
        {privateRoomOptions(500, MyGameMode::Quick).properties, MyGameMode::Quick},
        {Properties{{"pc", std::int32_t{500}}}, MyGameMode::Classic},
        {Properties{{"md", std::string("Blitz")}}, MyGameMode::Classic},
        {Properties{{"md", std::int32_t{2}}}, MyGameMode::Classic},
    };
    for (const auto& [properties, mode] : modes) {
        EXPECT_EQ(privateRoomModeOf(properties, nullptr), mode);
    }
}

TEST(RoomProperties, OptionsForTheCurrentSelection) {
    platform::App app(std::make_unique<platform::HeadlessEngine>(), platform::Services{});
    // GameManager::Instance() throws when no App is current, so the scope has to come before its
    // first use.
    platform::App::Scope scope(&app);
    GameManager& gm = GameManager::Instance();
    gm.mode = MyGameMode::Quick;
    gm.type = MyGameType::FourPlayer;
    gm.payoutCoins = 50000;
    gm.requiredPlayers = 4;

    std::set<std::int32_t> firstPlayers;
    // The first player varies from call to call, so a single call proves little. If the four
    // values are equally likely, 40 independent draws miss one of them only about 4 times in
    // 100,000 (4 * 0.75^40).
    for (int i = 0; i < 40; ++i) {
        const auto options = randomRoomOptionsForCurrentSelection();
        EXPECT_EQ(options.maxPlayers, 4);
        EXPECT_EQ(propertyText(options.properties, "m"), "QuickFourPlayer50000");
        auto botMoves = propertyText(options.properties, "bt");
        ASSERT_TRUE(botMoves.has_value());
        EXPECT_TRUE(parseBotMoves(*botMoves).has_value());
        const auto fp = std::get<std::int32_t>(options.properties.at("fp"));
        EXPECT_GE(fp, 0);
        EXPECT_LT(fp, 4);
        firstPlayers.insert(fp);
    }
    EXPECT_EQ(firstPlayers.size(), 4U);
}

TEST(RoomProperties, FirstPlayerReadsThroughItsTextForm) {
    platform::Log log;
    log.setCapture(true);
    struct Case {
        Properties properties;
        std::int32_t expected;
        bool refused;
    };
    // With four players the valid range is 0 to 3, so 4 and -1 are refused. A number held as text
    // still counts, a missing property quietly gives 0, and a refused one gives 0 plus a log line.
    const Case cases[] = {
        {{}, 0, false},
        {{{"fp", std::int32_t{3}}}, 3, false},
        {{{"fp", std::string("2")}}, 2, false},
        {{{"fp", std::int32_t{4}}}, 0, true},
        {{{"fp", std::int32_t{-1}}}, 0, true},
        {{{"fp", std::string("two")}}, 0, true},
    };
    for (const auto& c : cases) {
        // Without this, a refusal logged by an earlier case would still be found in a later one.
        log.clear();
        EXPECT_EQ(firstPlayerOf(c.properties, 4, &log), c.expected);
        EXPECT_EQ(log.contains("Room property fp refused"), c.refused);
    }
}

TEST(RoomProperties, PrivateFeeMissingOrInvalidIsUnaffordable) {
    platform::Log log;
    log.setCapture(true);
    EXPECT_EQ(privateRoomFeeOf({{"pc", std::int32_t{2000}}}, &log), 2000);
    EXPECT_EQ(privateRoomFeeOf({{"pc", std::string("500")}}, &log), 500);
    EXPECT_EQ(privateRoomFeeOf({}, &log), std::nullopt);
    // This must stay ahead of the invalid values below: it shows that a missing fee gives no value
    // without being logged as refused.
    EXPECT_FALSE(log.contains("refused"));
    EXPECT_EQ(privateRoomFeeOf({{"pc", std::int32_t{-5000}}}, &log), std::nullopt);
    EXPECT_EQ(privateRoomFeeOf({{"pc", std::string("lots")}}, &log), std::nullopt);
    EXPECT_EQ(log.count("Room property pc refused"), 2U);
}
