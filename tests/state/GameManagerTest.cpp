/*
 * Pins down the shared game state: its starting values, what a reset clears, and the numbers and
 * names of its enumerations. Each test gets its own headless app, enters its scope and then
 * reaches the state through the single instance. The reset test dirties both per-match fields and
 * settings, so it shows which side of that line a field falls on.
 */
#include "state/GameManager.h"
#include "state/MyPlayerData.h"

#include <gtest/gtest.h>

#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"

using namespace ludo;

namespace {
// The scope points at the app, so it is declared after it: it is then built later and destroyed
// first. googletest makes a new fixture for each test, so changes do not carry over through the
// app.
struct PhoneFixture : ::testing::Test {
    platform::App app{std::make_unique<platform::HeadlessEngine>(), platform::Services{}};
    platform::App::Scope scope{&app};
};
}  // namespace

using GameManagerTest = PhoneFixture;

TEST_F(GameManagerTest, FirstAccessHasTheInitialValues) {
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(&gm, &GameManager::Instance());
    EXPECT_EQ(gm.playerTime, 20);
    EXPECT_EQ(gm.requiredPlayers, 4);
    EXPECT_EQ(gm.payoutCoins, 15000000);
    EXPECT_EQ(gm.readyPlayersCount, 1);
    EXPECT_EQ(gm.mode, MyGameMode::Classic);
    EXPECT_EQ(gm.type, MyGameType::TwoPlayer);
    // Three slots, one per possible opponent, exist from the start and are empty, so code can
    // index them before anyone joins.
    for (const auto* list : {&gm.opponentsIDs, &gm.opponentsNames}) {
        ASSERT_EQ(list->size(), 3U);
        for (const auto& slot : *list) {
            EXPECT_FALSE(slot.has_value());
        }
    }
    EXPECT_EQ(gm.opponentsAvatars.size(), 3U);
    EXPECT_TRUE(gm.botDiceValues.empty());
    EXPECT_TRUE(gm.botDelays.empty());
    ASSERT_NE(gm.myPlayerData, nullptr);
    // The player data object exists before any record is loaded; only the record inside it is
    // missing.
    EXPECT_FALSE(gm.myPlayerData->data.has_value());
}

TEST_F(GameManagerTest, ResetAllDataGivesFreshSlotsAndKeepsConfiguration) {
    GameManager& gm = GameManager::Instance();
    gm.mode = MyGameMode::Master;
    gm.type = MyGameType::FourPlayer;
    gm.payoutCoins = 2000;
    gm.requiredPlayers = 2;
    gm.opponentsIDs[0] = "A1";
    // The fourth entry proves that the reset restores the size to three as well as emptying the
    // slots.
    gm.opponentsIDs.push_back("extra");
    gm.opponentsNames[2] = "Bob";
    gm.opponentsAvatars[1] = platform::Picture{"avatar:3"};
    gm.gameSceneStarted = true;
    gm.readyPlayersCount = 4;
    gm.stopTimer = true;
    gm.opponentDisconnected = true;
    gm.offlineMode = true;
    gm.currentPlayersCount = 3;
    gm.botDiceValues = {6, 1};
    // This is a copy taken before the reset, so it must keep four entries, the first being A1.
    const std::vector<GameManager::OptionalText> heldIds = gm.opponentsIDs;

    gm.resetAllData();

    EXPECT_FALSE(gm.gameSceneStarted);
    EXPECT_EQ(gm.readyPlayersCount, 1);
    EXPECT_FALSE(gm.stopTimer);
    EXPECT_FALSE(gm.opponentDisconnected);
    EXPECT_FALSE(gm.offlineMode);
    // The reset leaves zero current players but one ready player, so the two counters must not be
    // cleared alike.
    EXPECT_EQ(gm.currentPlayersCount, 0);
    ASSERT_EQ(gm.opponentsIDs.size(), 3U);
    // Whoever kept the old list still has it as it was.
    EXPECT_EQ(heldIds.size(), 4U);
    EXPECT_EQ(heldIds[0], "A1");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(gm.opponentsIDs[i].has_value());
        EXPECT_FALSE(gm.opponentsNames[i].has_value());
        EXPECT_TRUE(gm.opponentsAvatars[i].empty());
    }
    // From here on the values are the ones set above: mode, type, payout, required players and the
    // bot dice survive a reset.
    EXPECT_EQ(gm.mode, MyGameMode::Master);
    EXPECT_EQ(gm.type, MyGameType::FourPlayer);
    EXPECT_EQ(gm.payoutCoins, 2000);
    EXPECT_EQ(gm.requiredPlayers, 2);
    EXPECT_EQ(gm.botDiceValues, (std::vector<int>{6, 1}));
}

TEST_F(GameManagerTest, EnumerationsKeepTheirWireValuesAndNames) {
    // The numbers are fixed because they travel between programs; inserting an enumerator before
    // one of these would shift it and fail here.
    EXPECT_EQ(static_cast<int>(MyGameType::Private), 2);
    EXPECT_EQ(static_cast<int>(MyGameMode::Quick), 2);
    EXPECT_EQ(static_cast<int>(EnumGame::PawnRemove), 52);
    EXPECT_EQ(toString(MyGameMode::Master), "Master");
    EXPECT_EQ(toString(MyGameType::FourPlayer), "FourPlayer");
    EXPECT_EQ(parseGameMode("Quick"), MyGameMode::Quick);
    // Parsing is case-sensitive and reports an unknown name as an empty result, not as a default
    // mode.
    EXPECT_FALSE(parseGameMode("quick").has_value());
}
