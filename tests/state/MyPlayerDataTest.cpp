/*
 * Tests how a player's record of text values is read, changed and sent to the backend. Records are
 * built in memory, and a recording backend keeps each write until the test plays its outcome, so
 * local state can be checked before any answer arrives. The last constructor argument marks the
 * record as the phone owner's, which makes loading it also publish the name and avatar to the
 * shared game state. Several tests run the same calls with an empty record and with none, since
 * the fallbacks must hold for both.
 */
#include "state/MyPlayerData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "RecordingBackend.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "state/GameManager.h"
#include "state/StaticGameVariablesController.h"

using namespace ludo;
using fakes::RecordingBackend;

namespace {

// Builds a record from key and text pairs. If a key is given twice, the later value wins.
platform::UserData record(std::initializer_list<std::pair<const char*, const char*>> values) {
    platform::UserData data;
    for (const auto& [key, value] : values) {
        data[key] = platform::UserDataRecord{value, 0, true};
    }
    return data;
}

platform::Services servicesWith(std::unique_ptr<RecordingBackend> backend) {
    platform::Services services;
    services.backend = std::move(backend);
    return services;
}

// Member order matters. Creating the app also fills in the backend pointer, so that pointer must
// be declared first; otherwise its own nullptr initializer would run afterwards and wipe it. The
// scope comes last because it needs the finished app.
struct PlayerDataTest : ::testing::Test {
    RecordingBackend* backend = nullptr;
    std::unique_ptr<platform::App> app = makeApp();
    platform::App::Scope scope{app.get()};

    std::unique_ptr<platform::App> makeApp() {
        auto fake = std::make_unique<RecordingBackend>();
        // The raw pointer is taken before ownership moves into the app, so it is valid only while
        // the app keeps the backend alive.
        backend = fake.get();
        return std::make_unique<platform::App>(std::make_unique<platform::HeadlessEngine>(),
                                               servicesWith(std::move(fake)));
    }
    // Runs after each test body, while the app still exists, so a call to a backend method the
    // tests do not expect fails any test of this fixture.
    void TearDown() override { EXPECT_TRUE(backend->unexpectedCalls.empty()); }
    platform::HeadlessEngine& engine() {
        // The cast holds because makeApp always creates this engine type.
        return static_cast<platform::HeadlessEngine&>(app->engine());
    }
    const platform::Log& log() { return app->log(); }
};

}  // namespace

// The apostrophes are part of the match. In ;'12' neither 1 nor 2 is owned, which a plain search
// for the digit would get wrong. Entries are built so that they can be appended one after another,
// and the fallback text error contains no pack.
TEST(OwnedPacks, OnlyTheNumberBetweenApostrophesCounts) {
    struct Case {
        const char* owned;
        int pack;
        bool expected;
    };
    const Case cases[] = {
        {";'12'", 1, false},    {";'12'", 2, false},   {";'12'", 12, true},
        {";'1'", 1, true},      {";'2';'0'", 2, true}, {";'2';'0'", 0, true},
        {";'2';'0'", 1, false}, {"", 0, false},        {"error", 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MyPlayerData::ContainsPack(c.owned, c.pack), c.expected)
            << c.owned << " pack " << c.pack;
    }
    EXPECT_EQ(MyPlayerData::PackEntry(2) + MyPlayerData::PackEntry(0), ";'2';'0'");
}

TEST_F(PlayerDataTest, ChatPacksAndEmojiItemsAreReadFromTheRecord) {
    MyPlayerData data(record({{"Chats", ";'12'"}, {"Emoji", ";'0'"}}), false);
    EXPECT_FALSE(data.OwnsChatPack(1));
    EXPECT_FALSE(data.OwnsChatPack(2));
    EXPECT_TRUE(data.OwnsChatPack(12));

    // Shop item 0 unlocks picture pack 1; pack 0 is free.
    EXPECT_TRUE(data.OwnsEmojiItem(0));
    // Shop items count from 0 while pack 0 is free, so pack n needs item n - 1. Owning item 0
    // unlocks pack 1 but not pack 2, and a negative pack is never unlocked.
    EXPECT_TRUE(data.IsEmojiPackUnlocked(0));
    EXPECT_TRUE(data.IsEmojiPackUnlocked(1));
    EXPECT_FALSE(data.IsEmojiPackUnlocked(2));
    EXPECT_FALSE(data.IsEmojiPackUnlocked(-1));

    MyPlayerData none(record({}), false);
    EXPECT_EQ(none.GetEmoji(), "error");
    EXPECT_TRUE(none.IsEmojiPackUnlocked(0));
    EXPECT_FALSE(none.IsEmojiPackUnlocked(1));
}

// The first read stores and sends the current time. Later reads must return that stored time;
// otherwise the wait for a free spin would start again at each look.
TEST_F(PlayerDataTest, MissingFortuneTimeIsCreatedOnceAndSent) {
    for (bool loaded : {true, false}) {
        SCOPED_TRACE(loaded ? "loaded record" : "no record");
        // Both passes share one backend, so the first pass's write has to go before the count of
        // one is checked again.
        backend->writes.clear();
        MyPlayerData data =
            loaded ? MyPlayerData(record({{"Coins", "10"}}), false) : MyPlayerData();
        const std::string expected = std::to_string(engine().localTicks());

        const std::string first = data.GetLastFortuneTime();
        // Moving the clock makes a second call that took the time afresh return a different text.
        engine().clock().advance(2.0);
        const std::string second = data.GetLastFortuneTime();

        EXPECT_EQ(first, expected);
        EXPECT_EQ(second, first);
        ASSERT_EQ(backend->writes.size(), 1U);
        EXPECT_EQ(backend->writes[0].changes,
                  (std::map<std::string, std::string>{{"FortuneWheelLastFreeTime", first}}));
    }
}

TEST_F(PlayerDataTest, LaterWritesOfTheFortuneTimeAreSeenLocally) {
    MyPlayerData data(record({}), false);
    data.GetLastFortuneTime();
    // The first read has already created the key, so this update replaces it locally although the
    // record began empty.
    data.UpdateUserData({{"FortuneWheelLastFreeTime", "42"}});
    EXPECT_EQ(data.GetLastFortuneTime(), "42");

    // The same must hold when no record was ever loaded: the created time is kept and can be
    // replaced.
    MyPlayerData unloaded;
    unloaded.GetLastFortuneTime();
    unloaded.UpdateUserData({{"FortuneWheelLastFreeTime", "43"}});
    EXPECT_EQ(unloaded.GetLastFortuneTime(), "43");
}

// The phone writes the keys that are its own; the balance and statistics are the server's.
TEST(InitialUserData, ThePhonesOwnEntriesInOrderForBothKinds) {
    const std::int64_t now = 639028656000000000LL;
    for (bool fb : {false, true}) {
        const auto entries = MyPlayerData::InitialUserData(fb, now);
        const MyPlayerData::OrderedChanges expected = {
            {"Chats", ""},
            {"Emoji", ""},
            {"AvatarIndex", fb ? "fb" : "0"},
            {"TitleFirstLogin", "1"},
            {"FortuneWheelLastFreeTime", "639028656000000000"},
        };
        // The entries are compared as an ordered list, so their sequence is part of the check. The
        // two kinds of account differ only in AvatarIndex.
        EXPECT_EQ(entries, expected) << "fb=" << fb;
        for (const char* serverKey : {"PlayerName", "Coins", "TotalEarnings", "GamesPlayed",
                                      "TwoPlayerWins", "FourPlayerWins"}) {
            EXPECT_TRUE(std::none_of(entries.begin(), entries.end(), [&](const auto& e) {
                return e.first == serverKey;
            })) << serverKey;
        }
    }
}

TEST_F(PlayerDataTest, InitialUserDataTakesTheTimeFromThePhone) {
    engine().clock().advance(1.0);
    const auto entries = MyPlayerData::InitialUserData(false);
    ASSERT_EQ(entries.size(), 5U);
    // The time is the last entry. The clock is moved beforehand, so a start value taken earlier
    // would not match.
    EXPECT_EQ(entries.back().second, std::to_string(engine().localTicks()));
}

// A key missing from the loaded record is sent but not added locally. PlayerName therefore still
// reads as its fallback after the update, while Coins changes at once.
TEST_F(PlayerDataTest, UpdateReplacesOnlyKnownKeysAndSendsEverything) {
    MyPlayerData data(record({{"Coins", "100"}}), false);
    data.UpdateUserData({{"Coins", "250"}, {"PlayerName", "Bob"}});

    EXPECT_EQ(data.GetCoins(), 250);
    EXPECT_EQ(data.data->count("PlayerName"), 0U);
    EXPECT_EQ(data.GetPlayerName(), "Error");
    ASSERT_EQ(backend->writes.size(), 1U);
    EXPECT_EQ(backend->writes[0].changes,
              (std::map<std::string, std::string>{{"Coins", "250"}, {"PlayerName", "Bob"}}));
    EXPECT_TRUE(log().contains("SAVE: Coins"));
    EXPECT_TRUE(log().contains("SAVE: PlayerName"));
    EXPECT_EQ(log().count("AA"), 1U);

    // The test plays the backend's success answer itself; until then the write is still pending.
    backend->writes[0].ok();
    EXPECT_TRUE(log().contains("Data updated successfull "));
}

TEST_F(PlayerDataTest, FailedWriteIsLoggedAndTheLocalValueStays) {
    MyPlayerData data(record({{"Coins", "100"}}), false);
    data.UpdateUserData({{"Coins", "90"}});
    ASSERT_EQ(backend->writes.size(), 1U);
    backend->writes[0].fail(
        platform::BackendError{"store unavailable", 503, "ServiceUnavailable", {}});
    EXPECT_TRUE(log().contains("Data updated error store unavailable"));
    // The local value changes before the outcome is known and is not rolled back, so after a
    // failure the phone shows 90 although the backend refused it.
    EXPECT_EQ(data.GetCoins(), 90);
    EXPECT_EQ(backend->writes.size(), 1U);  // no retry
}

// Without a loaded record an update has nowhere to go locally: the coins stay 0 and no record is
// created. The write is still sent in full.
TEST_F(PlayerDataTest, FreshGameManagerHasNoCoinsAndStillSendsWrites) {
    MyPlayerData& data = *GameManager::Instance().myPlayerData;
    EXPECT_EQ(data.GetCoins(), 0);
    data.UpdateUserData({{"Coins", "5"}});
    EXPECT_FALSE(data.data.has_value());
    EXPECT_EQ(data.GetCoins(), 0);
    ASSERT_EQ(backend->writes.size(), 1U);
    EXPECT_EQ(backend->writes[0].changes.at("Coins"), "5");
}

// With no backend in the services the local change still happens; only the sending is skipped, and
// the log says so.
TEST(PlayerDataWithoutBackend, WriteIsLoggedAndDropped) {
    platform::App app(std::make_unique<platform::HeadlessEngine>(), platform::Services{});
    platform::App::Scope scope(&app);
    MyPlayerData data(record({{"Coins", "1"}}), false);
    data.UpdateUserData({{"Coins", "2"}});
    EXPECT_EQ(data.GetCoins(), 2);
    EXPECT_TRUE(app.log().contains("Data update not sent: no backend client"));
}

// Spaces around the number and a leading sign are accepted. Anything else that is not a whole
// decimal number gives 0, as does a value outside 32 bits: 2147483647 is read, 2147483648 is not.
// Trailing text spoils the whole value, so 12x is 0 and not 12.
TEST_F(PlayerDataTest, IntegersReadWithTheDecimalSyntaxAndBadOnesAsZero) {
    struct Case {
        const char* text;
        int expected;
        bool bad;
    };
    const Case cases[] = {
        {"1500", 1500, false},
        {" 42 ", 42, false},
        {"-7", -7, false},
        {"+8", 8, false},
        {"2147483647", 2147483647, false},
        {"2147483648", 0, true},
        {"99999999999", 0, true},
        {"12x", 0, true},
        {"abc", 0, true},
        {"", 0, true},
        {"1.5", 0, true},
        {"0x10", 0, true},
        {"--1", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The warnings are counted per case, so those of the case before must be cleared.
        app->log().clear();
        MyPlayerData data(record({{"Coins", c.text},
                                  {"TotalEarnings", c.text},
                                  {"TwoPlayerWins", c.text},
                                  {"FourPlayerWins", c.text},
                                  {"GamesPlayed", c.text}}),
                          false);
        EXPECT_EQ(data.GetCoins(), c.expected);
        EXPECT_EQ(data.GetTotalEarnings(), c.expected);
        EXPECT_EQ(data.GetTwoPlayerWins(), c.expected);
        EXPECT_EQ(data.GetFourPlayerWins(), c.expected);
        EXPECT_EQ(data.GetPlayedGamesCount(), c.expected);
        // The same text sits behind five keys and each is read once, so a bad text must give
        // exactly five warnings.
        EXPECT_EQ(log().count("is not a 32-bit integer"), c.bad ? 5U : 0U);
    }
}

TEST_F(PlayerDataTest, MissingKeysReadAsTheirFallbacks) {
    for (bool loaded : {true, false}) {
        SCOPED_TRACE(loaded ? "empty record" : "no record");
        app->log().clear();
        MyPlayerData data = loaded ? MyPlayerData(record({}), false) : MyPlayerData();
        EXPECT_EQ(data.GetCoins(), 0);
        // This has to come before the other reads, because those log a line for a missing key and
        // the balance does not.
        EXPECT_EQ(log().lines().size(), 0U);  // an absent balance is normal

        EXPECT_EQ(data.GetTotalEarnings(), 0);
        EXPECT_EQ(data.GetTwoPlayerWins(), 0);
        EXPECT_EQ(data.GetFourPlayerWins(), 0);
        EXPECT_EQ(data.GetPlayedGamesCount(), 0);
        EXPECT_EQ(data.GetAvatarIndex(), "");
        EXPECT_EQ(data.GetChats(), "");
        EXPECT_TRUE(log().contains("no value for TotalEarnings"));
        EXPECT_TRUE(log().contains("no value for AvatarIndex"));
        // The fallbacks differ by key: empty text for the avatar index and the chats, error for
        // the emoji, and Error with a capital for the name.
        EXPECT_EQ(data.GetEmoji(), "error");
        EXPECT_EQ(data.GetPlayerName(), "Error");
        EXPECT_FALSE(data.OwnsChatPack(0));
    }
}

// Adds the persistent object that holds the avatar pictures, which a numbered avatar index needs
// in order to become a picture.
struct MyRecordTest : PlayerDataTest {
    void SetUp() override {
        app->addPersistent<StaticGameVariablesController>("StaticGameVariablesContainer");
    }
};

// Building the record with the last argument true is enough to publish; no further call is made
// before the name and avatar are checked.
TEST_F(MyRecordTest, LoadingMyRecordPublishesAvatarAndName) {
    GameManager& gm = GameManager::Instance();
    gm.myPlayerData =
        std::make_shared<MyPlayerData>(record({{"AvatarIndex", "3"}, {"PlayerName", "Ann"}}), true);
    EXPECT_EQ(gm.avatarMy, platform::Picture{"avatar:3"});
    EXPECT_EQ(gm.nameMy, "Ann");
    EXPECT_TRUE(log().contains("MY DATA LOADED"));
}

TEST_F(MyRecordTest, SocialAvatarComesFromTheDownloadedPicture) {
    GameManager& gm = GameManager::Instance();
    // The downloaded picture must be in place before the record is built, since the constructor
    // copies it to the player's avatar when the index is fb.
    gm.facebookAvatar = platform::Picture{"file:///tmp/profile.png"};
    MyPlayerData data(record({{"AvatarIndex", "fb"}}), true);
    EXPECT_EQ(gm.avatarMy, gm.facebookAvatar);
    EXPECT_EQ(gm.nameMy, "Error");
}

TEST_F(MyRecordTest, AvatarIndexNamingNoPictureFallsBackToTheFirst) {
    GameManager& gm = GameManager::Instance();
    for (const char* index : {"12", "-1", "x", "99999999999"}) {
        // Cleared in each pass, or the fallback picture left by the pass before would satisfy the
        // check.
        gm.avatarMy = {};
        MyPlayerData data(record({{"AvatarIndex", index}, {"PlayerName", "Ann"}}), true);
        // An index past the end, a negative one, a non-number and one too large for 32 bits all
        // end at picture 0.
        EXPECT_EQ(gm.avatarMy, platform::Picture{"avatar:0"}) << index;
    }
    EXPECT_TRUE(log().contains("names no avatar"));
}

// With the last argument false nothing is published, so loading an opponent's record cannot
// overwrite the owner's name or avatar.
TEST_F(PlayerDataTest, OtherPlayersRecordsLeaveMyProfileAlone) {
    GameManager& gm = GameManager::Instance();
    gm.nameMy = "Me";
    MyPlayerData other(record({{"AvatarIndex", "2"}, {"PlayerName", "Them"}}), false);
    EXPECT_EQ(gm.nameMy, "Me");
    EXPECT_TRUE(gm.avatarMy.empty());
    EXPECT_FALSE(log().contains("MY DATA LOADED"));
}

// Without the picture holder only the avatar is skipped. The name is still published and loading
// runs to its end, so this case must not stop the constructor early.
TEST_F(PlayerDataTest, MyRecordWithoutThePictureHolderStillLoads) {
    GameManager& gm = GameManager::Instance();
    MyPlayerData data(record({{"AvatarIndex", "1"}, {"PlayerName", "Ann"}}), true);
    EXPECT_TRUE(gm.avatarMy.empty());
    EXPECT_EQ(gm.nameMy, "Ann");
    EXPECT_TRUE(log().contains("no StaticGameVariablesContainer"));
    EXPECT_TRUE(log().contains("MY DATA LOADED"));
}
