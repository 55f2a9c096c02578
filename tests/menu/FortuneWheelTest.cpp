// The fortune wheel on one phone in the menu scene: the draw, the stop angles and the ease, free
// and paid spins against the backend's own handlers, the reminder, and what it refuses.

#include <cmath>

#include "MenuFixture.h"
#include "menu/FortuneWheelManager.h"
#include "menu/UpdateCoinsFrameValue.h"
#include "state/LocalPreferences.h"
#include "state/TickCount.h"

namespace ludo::test {
namespace {

// Checks the wheel first through its static functions, with no app running, and then as a
// component of the opened menu. In the menu tests openWheel() prepares the player's record and
// shows the wheel, and useFourSectors() replaces its layout by one whose payouts are easy to
// compute. A spin then runs from the press through the server's draw, which sets _isStarted and
// _finalSector, and the four seconds of turning to the reward in the stored record. app->run()
// carries out calls on the app, while frames() and until() let its time pass, so a result is
// checked only after one of them has given it time to arrive.
constexpr const char* kWheel = "FortuneWheelManager";
// Last-spin times are kept in ticks, so hours are turned into ticks before they are taken from
// localTicks().
constexpr std::int64_t kHour = 3600 * kTicksPerSecond;

// A sector owns the draws up to and including its running sum of weights: 1 to 100 fall in sector
// 0, 101 to 200 in sector 1, 201 to 300 in sector 2. The draw stops at total minus one, here 399,
// which leaves the last sector 99 draws instead of 100.
TEST(FortuneWheelDraw, FourEqualSectorsShareTheDrawFromOneToTotalMinusOne) {
    const std::vector<int> weights{100, 100, 100, 100};
    std::vector<int> taken(4, 0);
    for (int r = 1; r < 400; ++r) {
        const int sector = FortuneWheelManager::SectorForDraw(weights, r);
        ASSERT_GE(sector, 0) << r;
        ++taken[static_cast<std::size_t>(sector)];
    }
    EXPECT_EQ(taken, (std::vector<int>{100, 100, 100, 99}));
    EXPECT_EQ(FortuneWheelManager::SectorForDraw(weights, 100), 0);
    EXPECT_EQ(FortuneWheelManager::SectorForDraw(weights, 101), 1);
}

// Sector i stops at i + 1 times the sector's width, so the first of four stops at 90 degrees and
// the last at 360. With seven sectors 360 / 7 is cut to 51, and the last one stops at 7 * 51 =
// 357, short of the full circle.
TEST(FortuneWheelDraw, StopAnglesAndEase) {
    const float angles[] = {90, 180, 270, 360};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(FortuneWheelManager::SectorAngle(i, 4), angles[i]);
    }
    // Integer division: seven sectors of 51 degrees.
    EXPECT_EQ(FortuneWheelManager::SectorAngle(6, 7), 357.0F);
    EXPECT_EQ(FortuneWheelManager::Ease(0), 0.0F);
    EXPECT_FLOAT_EQ(FortuneWheelManager::Ease(0.5F), 0.5F);
    EXPECT_FLOAT_EQ(FortuneWheelManager::Ease(1), 1.0F);
    EXPECT_LT(FortuneWheelManager::Ease(0.1F), 0.1F);  // starts slowly
}

TEST(FortuneWheelDraw, LayoutsThatCannotBeSpunAreNamed) {
    auto layout = [](std::vector<std::pair<int, int>> weightAndCoins) {
        std::vector<FortuneWheelSector> sectors;
        for (auto [weight, coins] : weightAndCoins) {
            FortuneWheelSector s;
            s.Probability = weight;
            s.rewardCoins = coins;
            sectors.push_back(s);
        }
        return sectors;
    };
    // The draw runs from 1 to total minus one, so a total of 0 or 1 leaves nothing to draw. Two
    // weights of 2147483647 add up to 4294967294, beyond a 32-bit int, so the sum has to be judged
    // in a wider type.
    const std::pair<std::vector<FortuneWheelSector>, const char*> cases[] = {
        {layout({}), "no sectors"},
        {layout({{0, 100}, {0, 100}}), "add up to 0"},
        {layout({{1, 100}, {0, 100}}), "add up to 1"},
        {layout({{100, 100}, {100, -50}}), "sector 1 has a negative reward"},
        {layout({{-5, 100}, {100, 100}}), "sector 0 has a negative weight"},
        {layout({{2147483647, 1}, {2147483647, 1}}), "more than the draw can hold"},
    };
    for (const auto& [sectors, problem] : cases) {
        // Only a part of the message is looked for, so the wording around it may change; the
        // number of the offending sector may not.
        EXPECT_NE(FortuneWheelManager::LayoutProblem(sectors).find(problem), std::string::npos)
            << problem << ": " << FortuneWheelManager::LayoutProblem(sectors);
    }
    // The smallest layout that passes: weights 1 and 1 give a total of 2 and a single possible
    // draw. A reward of 0 is allowed, unlike a negative one.
    EXPECT_EQ(FortuneWheelManager::LayoutProblem(layout({{1, 0}, {1, 10}})), "");
}

TEST(FortuneWheelDraw, TimeLeftCountsWholeHours) {
    EXPECT_EQ(FortuneWheelManager::FormatTimeLeft(0), "00:00:00");
    EXPECT_EQ(FortuneWheelManager::FormatTimeLeft(4 * 3600 - 1), "03:59:59");
    // Hours do not roll over into days: 26 * 3600 + 61 seconds is 26 hours, one minute and one
    // second.
    EXPECT_EQ(FortuneWheelManager::FormatTimeLeft(26 * 3600 + 61), "26:01:01");
}

class FortuneWheelTest : public MenuFixture {
protected:
    // The server draws from the same four sectors the tests lay out (useFourSectors).
    void adjust(server::BackendConfig& config) override {
        // The pairs are coins and weight. They must match useFourSectors() in order and value,
        // since the tests work out the payout from the wheel's _finalSector and compare it with
        // the stored balance.
        config.wallet.wheel = {{10, 100}, {20, 100}, {30, 100}, {40, 100}};
    }
    // A guest whose last free spin lies `hoursAgo` back, in the menu.
    void openWheel(double hoursAgo, int coins = 5000) {
        // The order matters: the record can be written only for a signed-in player, and it is
        // loaded before the menu opens so that the wheel starts from these coins and this last
        // spin. With four hours between free spins, an hoursAgo of 1 leaves about three to wait
        // and 5 makes the spin due.
        signInGuest();
        const std::int64_t last =
            engine->localTicks() - static_cast<std::int64_t>(hoursAgo * static_cast<double>(kHour));
        writeRecord({{std::string(MyPlayerData::FortuneWheelLastFreeKey), ticksToText(last)},
                     {std::string(MyPlayerData::CoinsKey), std::to_string(coins)}});
        loadRecord();
        openMenu();
        press("InitMenuScript/ShowFortuneWheel");
        frames(0.1);
    }
    // Dereferences the lookup without a check, so it may be called only while the menu scene is
    // loaded.
    FortuneWheelManager& wheel() { return *app->findSceneComponent<FortuneWheelManager>(); }
    platform::HeadlessUiObject& part(const std::string& name) {
        return object(std::string(kWheel) + "/" + name);
    }
    // Reads the stored record and not the client's copy, so it proves what was really credited or
    // charged.
    int storedCoins() {
        return std::stoi(storedRecord().at(std::string(MyPlayerData::CoinsKey)).value);
    }
    // Four sectors of 100 paying 10, 20, 30 and 40 coins.
    void useFourSectors() {
        app->run([&] {
            auto& w = wheel();
            w.Sectors.clear();
            for (int i = 0; i < 4; ++i) {
                FortuneWheelSector s;
                s.rewardCoins = 10 * (i + 1);
                s.RewardValue = std::to_string(s.rewardCoins);
                // The coins are copied into the callback because s is gone at the end of the turn,
                // while the wheel itself is held by reference.
                s.RewardCallback = [&w, coins = s.rewardCoins] { w.RewardCoins(coins); };
                w.Sectors.push_back(s);
            }
            // Called once the list is complete, since a half-filled layout would be judged as it
            // stands.
            w.ApplyLayout();
        });
    }
    // A spin that has not begun counts as ended too, so where the server's draw may still be
    // pending the caller waits for _isStarted first. The ten seconds leave ample room for the four
    // that a spin takes.
    bool spinEnded() {
        return until([&] { return !wheel()._isStarted; }, 10);
    }
};

TEST_F(FortuneWheelTest, TheMenuButtonOpensTheWheelWithThePlayersCoins) {
    openWheel(1);
    EXPECT_TRUE(object(kWheel).active());
    EXPECT_FALSE(object("InitMenuScript/comingSoon").active());
    EXPECT_EQ(part("CurrentCoinsText").text(), "5 000");
    EXPECT_EQ(part("Sectors/0/ValueTextObject").text(), "50");
    EXPECT_EQ(part("Sectors/7/ValueTextObject").text(), "2500");
    EXPECT_FALSE(part("DeltaCoinsText").active());
    // Four hours between free spins, one gone.
    EXPECT_EQ(part("NextFreeTurnTimerText").text().substr(0, 3), "02:");
    EXPECT_TRUE(part("TimeToFreeTurnIndicator").active());
    EXPECT_FALSE(part("FreeTurnIndicator").active());
    EXPECT_TRUE(part("PaidTurnButton").active());
    EXPECT_FALSE(part("FreeTurnButton").active());
}

TEST_F(FortuneWheelTest, FreeSpinPaysOnceSwitchesToPaidAndRestartsTheCountdown) {
    openWheel(5);
    useFourSectors();
    EXPECT_EQ(part("NextFreeTurnTimerText").text(), "Ready!");
    EXPECT_TRUE(part("FreeTurnIndicator").active());
    EXPECT_TRUE(part("FreeTurnButton").active());
    EXPECT_TRUE(part("FreeTurnButton").interactable());
    // Taken before the press, so the stored time can be compared with it further down; 0.2 seconds
    // of tolerance cover the 0.1 seconds of frames run in between.
    const std::int64_t pressedAt = engine->localTicks();
    press(std::string(kWheel) + "/FreeTurnButton");
    frames(0.1);
    EXPECT_TRUE(part("PaidTurnButton").active());
    EXPECT_FALSE(part("FreeTurnButton").active());
    // A full interval of four hours has just started, and the seconds already run bring it to
    // 03:59.
    EXPECT_EQ(part("NextFreeTurnTimerText").text().substr(0, 5), "03:59");
    const auto stored = ticksFromText(app->preferences().getString("LastFreeTurnTimeTicks"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_NEAR(static_cast<double>(*stored - pressedAt), 0.0, 0.2 * kTicksPerSecond);

    ASSERT_TRUE(spinEnded());
    const int sector = wheel()._finalSector;
    const int reward = wheel().Sectors.at(static_cast<std::size_t>(sector)).rewardCoins;
    EXPECT_EQ(part("DeltaCoinsText").text(), "+" + std::to_string(reward));
    EXPECT_TRUE(part("DeltaCoinsText").active());
    EXPECT_FLOAT_EQ(part("Circle").rotation(), wheel()._finalAngle);
    // Two seconds let the "+" text disappear and the coin counter reach its final value before
    // both are checked.
    frames(2);
    EXPECT_FALSE(part("DeltaCoinsText").active());
    EXPECT_EQ(part("CurrentCoinsText").text(), UpdateCoinsFrameValue::FormatCoins(5000 + reward));
    EXPECT_EQ(storedCoins(), 5000 + reward);
    const auto record = storedRecord();
    // The server's record and the phone's own copy must hold the very same time, otherwise the two
    // would disagree about when the next free spin is due.
    EXPECT_EQ(record.at(std::string(MyPlayerData::FortuneWheelLastFreeKey)).value,
              ticksToText(*stored));
    frames(10);
    EXPECT_EQ(storedCoins(), 5000 + reward) << "credited once";
}

// A spin ends at the sector's angle plus 1800 degrees, five whole turns, and the next one starts
// from that angle taken modulo 360. Sector 2, for instance, ends at 270 + 1800 = 2070, and 2070
// modulo 360 is 270, so the wheel does not jump between spins.
TEST_F(FortuneWheelTest, StopAnglesEaseAndTheNextSpinStartsWhereTheLastEnded) {
    openWheel(1);
    useFourSectors();
    float previousEnd = 0;
    for (int spin = 0; spin < 3; ++spin) {
        // With only one hour gone no free spin is due, so all three turns are paid ones, which the
        // 5000 coins cover easily.
        app->run([&] { wheel().TurnWheelButtonClick(); });
        ASSERT_TRUE(until([&] { return wheel()._isStarted; }, 5));  // the server's draw
        const float start = wheel()._startAngle;
        EXPECT_FLOAT_EQ(start, std::fmod(previousEnd, 360.0F));
        const int sector = wheel()._finalSector;
        ASSERT_GE(sector, 0);
        EXPECT_FLOAT_EQ(wheel()._finalAngle, 90.0F * static_cast<float>(sector + 1) + 1800.0F);
        // Halfway through the four seconds the ease is halfway.
        until([&] { return wheel()._currentLerpRotationTime >= 2.0; }, 5);
        // The frame that passes two seconds may overshoot a little, so the expected angle is
        // computed from the time really reached and not from exactly one half.
        const double t = wheel()._currentLerpRotationTime;
        const float expected = start + (wheel()._finalAngle - start) *
                                           FortuneWheelManager::Ease(static_cast<float>(t / 4));
        EXPECT_NEAR(part("Circle").rotation(), expected, 0.01);
        ASSERT_TRUE(spinEnded());
        EXPECT_FLOAT_EQ(part("Circle").rotation(), wheel()._finalAngle);
        previousEnd = wheel()._finalAngle;
    }
}

TEST_F(FortuneWheelTest, PaidSpinCostsOnceAndItsButtonWaitsForTheWheelAndTheCoins) {
    openWheel(1);
    useFourSectors();
    auto& paid = part("PaidTurnButton");
    EXPECT_TRUE(paid.interactable());
    EXPECT_FLOAT_EQ(paid.color().a, 1.0F);
    press(std::string(kWheel) + "/PaidTurnButton");
    frames(0.1);
    EXPECT_EQ(part("DeltaCoinsText").text(), "-300");
    EXPECT_FALSE(paid.interactable());
    EXPECT_FLOAT_EQ(paid.color().a, 0.5F);
    // A second press while the wheel turns neither charges nor restarts it.
    const double before = wheel()._currentLerpRotationTime;
    app->run([&] { wheel().TurnWheelButtonClick(); });
    EXPECT_GE(wheel()._currentLerpRotationTime, before);
    ASSERT_TRUE(spinEnded());
    const int reward = 10 * (wheel()._finalSector + 1);
    frames(1);
    EXPECT_TRUE(paid.interactable());
    // The price of 300 is taken once: a draw of sector 1, for example, leaves 5000 - 300 + 20 =
    // 4720.
    EXPECT_EQ(storedCoins(), 5000 - 300 + reward);
    EXPECT_EQ(part("CurrentCoinsText").text(),
              UpdateCoinsFrameValue::FormatCoins(5000 - 300 + reward));

    // Short of coins: disabled, and a press does nothing.
    setCoins(backendClient->playerId(), 299);
    // The balance was changed on the server behind the client's back; a request for 0 coins brings
    // the new value over without altering it.
    app->run([&] { gm().tallyhubManager->addCoinsRequest(0); });
    ASSERT_TRUE(until([&] { return gm().myPlayerData->GetCoins() == 299; }, 5));
    frames(0.1);
    EXPECT_FALSE(paid.interactable());
    EXPECT_FLOAT_EQ(paid.color().a, 0.5F);
    app->run([&] { wheel().TurnWheelButtonClick(); });
    EXPECT_FALSE(wheel()._isStarted);
    frames(1);
    EXPECT_EQ(storedCoins(), 299);
}

TEST_F(FortuneWheelTest, ReminderCarriesTheTextsAndFallsWhenTheFreeSpinIsDue) {
    openWheel(1);
    ASSERT_EQ(notifications->scheduled.size(), 1U);
    const auto& r = notifications->scheduled[0];
    // One fixed id is used for the reminder, which is what lets a later cancel find the pending
    // one.
    EXPECT_EQ(r.id, 1);
    // One hour of the four is gone: the reminder comes in three, not four from this start.
    EXPECT_LE(r.delayMs, 3LL * 3600 * 1000);
    // The delay must lie within the last minute below three hours, which allows for the time taken
    // to open the menu.
    EXPECT_GT(r.delayMs, 3LL * 3600 * 1000 - 60 * 1000);
    EXPECT_EQ(r.title, "Ludo Zarnico");
    EXPECT_EQ(r.message, "Get your FREE fortune spin!");
    EXPECT_EQ(r.colorArgb, 0xFFFF4444U);
    EXPECT_TRUE(r.sound && r.vibrate && r.lights);
    EXPECT_EQ(r.largeIcon, "app_icon");
    EXPECT_EQ(r.smallIcon, "notify_icon_small");
    // The old reminder is cancelled even when a new one is about to be scheduled, so there are
    // never two pending after this step.
    EXPECT_EQ(notifications->cancelled, std::vector<int>{1});
    EXPECT_TRUE(app->log().contains("Start notification"));
}

TEST_F(FortuneWheelTest, ADueFreeSpinArmsNoReminderUntilItIsTakenThenAFullInterval) {
    openWheel(5);
    EXPECT_TRUE(notifications->scheduled.empty());
    // With a spin already due nothing is scheduled, yet a reminder left from before is still
    // cancelled.
    EXPECT_EQ(notifications->cancelled, std::vector<int>{1});
    press(std::string(kWheel) + "/FreeTurnButton");
    ASSERT_TRUE(until([&] { return !notifications->scheduled.empty(); }, 5));  // the server's draw
    ASSERT_EQ(notifications->scheduled.size(), 1U);
    // Exactly four hours, or 14400000 ms, because the interval is counted from the spin that was
    // just taken.
    EXPECT_EQ(notifications->scheduled[0].delayMs, 4LL * 3600 * 1000);
}

TEST_F(FortuneWheelTest, NotificationsOffScheduleNothingAndCancelThePendingOne) {
    app->run([&] {
        // Set before the menu opens, because the wheel already decides about its reminder while
        // opening.
        LocalPreferences::SetSwitch(app->preferences(), LocalPreferences::Notifications, false);
    });
    openWheel(5);
    EXPECT_TRUE(notifications->scheduled.empty());
    EXPECT_EQ(notifications->cancelled, std::vector<int>{1});
    press(std::string(kWheel) + "/FreeTurnButton");
    // The second cancel comes with the spin, so waiting for two entries shows that the switch was
    // looked at again and not just at the start.
    ASSERT_TRUE(until([&] { return notifications->cancelled.size() == 2; }, 5));
    EXPECT_TRUE(notifications->scheduled.empty());
    EXPECT_EQ(notifications->cancelled, (std::vector<int>{1, 1}));
    EXPECT_TRUE(app->log().contains("Notification disabled"));
}

// An unusable time counts neither as due nor as an endless wait: the wheel logs it, starts a full
// interval from now and writes a readable time to the preferences. Text that is no number, a
// negative number and a time still to come go the same way.
TEST_F(FortuneWheelTest, UnreadableOrFutureLastSpinTimesStartTheIntervalNow) {
    for (const std::string& bad : {std::string("not a time"), std::string("-5"),
                                   ticksToText(639028656000000000LL + 1000 * kHour)}) {
        SCOPED_TRACE(bad);
        signInGuest();
        writeRecord({{std::string(MyPlayerData::FortuneWheelLastFreeKey), bad}});
        loadRecord();
        openMenu();
        frames(0.1);
        EXPECT_FALSE(wheel()._isFreeTurnAvailable);
        EXPECT_EQ(part("NextFreeTurnTimerText").text().substr(0, 5), "03:59");
        EXPECT_TRUE(app->log().contains("Last free spin time"));
        EXPECT_TRUE(ticksFromText(app->preferences().getString("LastFreeTurnTimeTicks")));
        // The log is emptied so that the message of this turn cannot satisfy the check in the next
        // one.
        app->run([&] { app->log().clear(); });
    }
}

TEST_F(FortuneWheelTest, LayoutsThatCannotBeSpunAreRefusedWithAMessage) {
    openWheel(5);
    for (const auto& [weights, reward] :
         {std::pair{std::vector<int>{0, 0, 0}, 10}, std::pair{std::vector<int>{1, 0}, 10},
          std::pair{std::vector<int>{100, 100}, -100}}) {
        // The loop's structured bindings are captured under names of their own, since C++17 does
        // not let a lambda capture them directly. The reward goes in by value because
        // RewardCallback keeps it after this turn.
        app->run([&, &weights = weights, reward = reward] {
            auto& w = wheel();
            w.Sectors.clear();
            for (int weight : weights) {
                FortuneWheelSector s;
                s.Probability = weight;
                s.rewardCoins = reward;
                s.RewardCallback = [&w, reward] { w.RewardCoins(reward); };
                w.Sectors.push_back(s);
            }
            w.ApplyLayout();
        });
        frames(0.1);
        EXPECT_TRUE(part("messageText").active());
        EXPECT_NE(part("messageText").text().find("Fortune wheel layout refused"),
                  std::string::npos);
        EXPECT_FALSE(part("FreeTurnButton").interactable());
        // Calls the handler directly, past the disabled button, so the refusal is shown to lie in
        // the handler too.
        app->run([&] { wheel().TurnWheelButtonClick(); });
        EXPECT_FALSE(wheel()._isStarted);
        EXPECT_TRUE(wheel()._isFreeTurnAvailable) << "the free spin is kept";
    }
    frames(1);
    EXPECT_EQ(storedCoins(), 5000);
    // A negative award reaching RewardCoins directly is refused too.
    app->run([&] { wheel().RewardCoins(-500); });
    frames(1);
    // A negative reward would otherwise turn into a charge of 500 coins, so the balance must still
    // be the full 5000.
    EXPECT_EQ(storedCoins(), 5000);
    EXPECT_TRUE(app->log().contains("Negative fortune wheel reward refused"));
}

TEST_F(FortuneWheelTest, LeavingTheMenuMidSpinStillPaysTheDrawnReward) {
    openWheel(1);
    useFourSectors();
    press(std::string(kWheel) + "/PaidTurnButton");
    frames(1);
    ASSERT_TRUE(wheel()._isStarted);
    // Read while the wheel still exists; once the other scene is loaded wheel() has nothing to
    // find.
    const int reward = 10 * (wheel()._finalSector + 1);
    bool loaded = false;
    app->run([&] { loaded = app->loadSceneNow("LoginSplash"); });
    ASSERT_TRUE(loaded);
    frames(1);
    // The server drew the reward when the spin began, so leaving forfeits only the rest of the
    // animation: the price is taken and the reward is paid.
    EXPECT_EQ(storedCoins(), 5000 - 300 + reward);
    EXPECT_TRUE(app->log().contains("Spin interrupted"));
}

// The control is hidden on an ordinary device, and calling its handler anyway is refused and
// leaves the stored time alone. Once the developer preference is set, the button appears the next
// time the wheel is shown and removes the phone's copy of the time.
TEST_F(FortuneWheelTest, ResetTimerIsADeveloperControlThatForgetsTheLocalMirror) {
    openWheel(1);
    EXPECT_FALSE(part("ResetTimer").active());
    app->run([&] { wheel().ResetTimer(); });
    EXPECT_TRUE(app->preferences().has("LastFreeTurnTimeTicks"));
    EXPECT_TRUE(app->log().contains("Reset timer refused"));

    // A developer's device.
    app->preferences().setInt(LocalPreferences::DeveloperControls, 1);
    press("FortuneWheelManager/HideScreen");
    // Hiding takes some frames, so the test waits for the wheel to be gone before it opens it
    // again.
    ASSERT_TRUE(until([&] { return !object(kWheel).active(); }, 3));
    press("InitMenuScript/ShowFortuneWheel");
    EXPECT_TRUE(part("ResetTimer").active());
    press(std::string(kWheel) + "/ResetTimer");
    EXPECT_FALSE(app->preferences().has("LastFreeTurnTimeTicks"));
}

TEST_F(FortuneWheelTest, TheWheelShowsTheOneBalanceAsItChanges) {
    openWheel(1);
    EXPECT_EQ(part("CurrentCoinsText").text(), "5 000");
    // A bonus lands while the wheel is open (the social-network link's, say).
    setCoins(backendClient->playerId(), 20250);
    // The stored balance already includes the bonus, 5000 + 15250 = 20250. The wheel must show
    // that figure and not add the requested amount once more.
    app->run([&] { gm().tallyhubManager->addCoinsRequest(15250); });
    ASSERT_TRUE(until([&] { return part("CurrentCoinsText").text() == "20 250"; }, 5));
    press("FortuneWheelManager/HideScreen");
    ASSERT_TRUE(until([&] { return !object(kWheel).active(); }, 3));
    setCoins(backendClient->playerId(), 20200);
    app->run([&] { gm().tallyhubManager->addCoinsRequest(-50); });
    ASSERT_TRUE(until([&] { return gm().myPlayerData->GetCoins() == 20200; }, 5));
    // The change to 20200 arrived while the wheel was hidden, so showing it again must read the
    // current balance and not the one it was closed with.
    press("InitMenuScript/ShowFortuneWheel");
    EXPECT_EQ(part("CurrentCoinsText").text(), "20 200");
    // A paid spin counts from there.
    useFourSectors();
    press(std::string(kWheel) + "/PaidTurnButton");
    ASSERT_TRUE(until([&] { return wheel()._isStarted; }, 5));  // the server's draw
    ASSERT_TRUE(spinEnded());
    const int reward = 10 * (wheel()._finalSector + 1);
    frames(1);
    EXPECT_EQ(part("CurrentCoinsText").text(),
              UpdateCoinsFrameValue::FormatCoins(20200 - 300 + reward));
    EXPECT_EQ(storedCoins(), 20200 - 300 + reward);
}

}  // namespace
}  // namespace ludo::test
