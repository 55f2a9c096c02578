/*
 * Runs the ad controllers inside a headless App whose ad service is a ScriptedAds, and checks
 * which network shows, what is logged and how coins change. SetUp builds the app, start() adds an
 * AdsController and answers its first loads, and request() then makes one loadAd call, delivers
 * the answers and closes whatever appeared. A test must call start() before request(), because
 * controller points at nothing usable until then. Tests that loop over cases call SetUp() again,
 * which replaces the app and with it the captured log and the rotation state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedAds.h"
#include "ads/AdsController.h"
#include "ads/InterstitialAdsControllerScript.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticStrings.h"

namespace ludo::test {
namespace {

using platform::VideoAdResult;

class AdsControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto engine = std::make_unique<platform::HeadlessEngine>();
        platform::Services services;
        auto owned = std::make_unique<ScriptedAds>();
        // Keeps a plain pointer before ownership moves into the services, so tests can still
        // script the fake while the app holds it.
        ads = owned.get();
        services.ads = std::move(owned);
        app = std::make_unique<platform::App>(std::move(engine), std::move(services));
        app->log().setCapture(true);
    }

    // Every network has an interstitial unless told otherwise.
    void start(const std::function<void(AdsController&)>& configure = {},
               std::vector<std::string> fill = {"network1", "network2", "network3"}) {
        for (const auto& network : fill) {
            // The fill set mixes two kinds of key: networks 1 and 2 are looked up by unit id when
            // they load, network 3 by its own name when it is asked to show.
            ads->filled.insert(network == "network3" ? network : unitOf(network));
        }
        app->run([&] {
            controller = &app->addPersistent<AdsController>(AdsController::ObjectName,
                                                            [&](AdsController& c) {
                                                                // Switches go on first and configure runs last, so a
                                                                // test can turn one off or set the order in its
                                                                // callback.
                                                                for (AdLocation l : kAllLocations) {
                                                                    setSwitch(c, l, true);
                                                                }
                                                                if (configure) {
                                                                    configure(c);
                                                                }
                                                            });
        });
        // Answers the loads queued during startup, so filled units are ready before the first
        // request.
        ads->deliver();
    }

    // Every name except "network1" maps to network 2's unit, so callers must handle "network3"
    // themselves.
    static std::string unitOf(const std::string& network) {
        return network == "network1" ? AdsController::DefaultNetwork1UnitId
                                     : AdsController::DefaultNetwork2UnitId;
    }

    static constexpr AdLocation kAllLocations[] = {
        AdLocation::GameStart,       AdLocation::GameOver,
        AdLocation::LevelComplete,   AdLocation::Pause,
        AdLocation::FacebookFriends, AdLocation::GameFinishWindow,
        AdLocation::StoreWindow,     AdLocation::GamePropertiesWindow};

    static void setSwitch(AdsController& c, AdLocation l, bool on) {
        // Indexed by the numeric value of AdLocation, so the entries must stay in the enum's
        // order. A new location without an entry here would index past the end.
        bool* switches[] = {&c.ShowAdOnMenuScene,       &c.ShowAdOnGameOver,
                            &c.ShowAdOnLevelFinish,     &c.ShowAdOnPause,
                            &c.ShowAdOnFacebookFriends, &c.ShowAdOnGameFinishWindow,
                            &c.ShowAdOnStoreWindow,     &c.ShowAdOnGamePropertiesWindow};
        *switches[static_cast<int>(l)] = on;
    }

    // One request at a location, its answers delivered and the ad (if any) closed.
    std::string request(AdLocation location = AdLocation::GameFinishWindow) {
        // The count before the call tells a new ad from an old one: if shown holds 2 names before
        // and after, the result is "none", not the name of the earlier ad.
        const std::size_t before = ads->shown.size();
        app->run([&] { controller->loadAd(location); });
        ads->deliver();
        std::string who = ads->shown.size() > before ? ads->shown.back() : "none";
        // Frees the screen for the next request and delivers what closing sets off, such as a
        // reload. It does nothing when no ad is open.
        ads->close();
        return who;
    }
    std::vector<std::string> requests(int count) {
        std::vector<std::string> who;
        for (int i = 0; i < count; ++i) {
            who.push_back(request());
        }
        return who;
    }
    // Matches part of a line anywhere in the log captured since the last SetUp(), so it cannot
    // tell which request wrote it.
    bool logged(const std::string& text) const {
        const auto& lines = app->log().lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }
    AdMediationState& mediation() { return app->state<AdMediationState>(); }

    std::unique_ptr<platform::App> app;
    // Both raw pointers borrow from app and go stale when SetUp() replaces it; start() sets
    // controller again.
    ScriptedAds* ads = nullptr;
    AdsController* controller = nullptr;
};

TEST_F(AdsControllerTest, OrderNumbersDecideWhichNetworksServeInTurn) {
    struct Case {
        // Entry i is the rank of network i+1. {3, 1, 2} ranks network 2 first, network 3 second
        // and network 1 third, so four requests give 2, 3, 1 and then 2 again.
        std::array<int, 3> order;
        int active;
        std::vector<std::string> served;
    };
    const Case cases[] = {
        {{1, 2, 3}, 3, {"network1", "network2", "network3", "network1"}},
        {{2, 1, 3}, 3, {"network2", "network1", "network3", "network2"}},
        {{3, 1, 2}, 3, {"network2", "network3", "network1", "network2"}},
        // A network at 0 is off; the rotation runs over the two still on.
        {{1, 0, 3}, 2, {"network1", "network3", "network1", "network3"}},
        {{0, 1, 2}, 2, {"network2", "network3", "network2", "network3"}},
        // The network ranked last still comes round when the one before it is off.
        {{3, 0, 1}, 2, {"network3", "network1", "network3", "network1"}},
        {{0, 0, 1}, 1, {"network3", "network3", "network3", "network3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.order[0]) + ";" + std::to_string(c.order[1]) + ";" +
                     std::to_string(c.order[2]));
        // A fresh app per case, so the rotation starts from its beginning instead of where the
        // last case stopped.
        SetUp();
        start([&](AdsController& a) { a.networkOrder = c.order; });
        EXPECT_EQ(mediation().activeNetworks, c.active);
        EXPECT_EQ(requests(4), c.served);
    }
}

TEST_F(AdsControllerTest, AnOrderTextThatCannotBeReadLeavesTheOrderAsItWas) {
    // Starts from an order that puts network 2 in front, so a half-applied "1;2" would show up as
    // network 1 in front.
    start([](AdsController& a) { a.networkOrder = {2, 1, 3}; });
    for (const char* text : {"1;2", "1;2;3;4", "x;2;3", "1;2;", "1.5;2;3", ""}) {
        SCOPED_TRACE(text);
        app->run([&] { controller->parseStringAndSortNetworks(text); });
        EXPECT_EQ(mediation().activeNetworks, 3);
        EXPECT_EQ(mediation().orderedNetworks.front()->name(), "network2");
    }
    // Only the "x;2;3" text can produce this message; the other texts are checked through the
    // unchanged order alone.
    EXPECT_TRUE(logged("Error parsing configuration file:\n'x' is not an integer"));
}

TEST_F(AdsControllerTest, EveryNetworkOffShowsNothingAndNeverStalls) {
    // Zero and negative ranks both switch a network off.
    start([](AdsController& a) { a.networkOrder = {0, -1, 0}; });
    EXPECT_EQ(mediation().activeNetworks, 0);
    // A controller that kept retrying would hang here instead of failing, since deliver() runs
    // until no answers are left.
    EXPECT_EQ(requests(2), (std::vector<std::string>{"none", "none"}));
    EXPECT_TRUE(logged("No ad network is on"));
}

TEST_F(AdsControllerTest, SequenceHandsOverPastANetworkWithoutAnAdAndRequestsANewOne) {
    start({}, {"network1", "network3"});
    // Drops the loads made at startup, so the count below covers only the four requests.
    ads->loadRequests.clear();
    // Requests 2 and 4 reach network 2, find nothing and pass to network 3, which is why at least
    // two new loads are expected for network 2.
    EXPECT_EQ(requests(4),
              (std::vector<std::string>{"network1", "network3", "network1", "network3"}));
    // Network 2 was asked for a fresh interstitial each time it had none.
    EXPECT_GE(
        std::count(ads->loadRequests.begin(), ads->loadRequests.end(), controller->network2UnitId),
        2);
    EXPECT_TRUE(logged("Fb Interstitial ad failed to load with error: no fill"));
}

TEST_F(AdsControllerTest, FallbackStartsEveryRequestAtTheFirstNetwork) {
    start([](AdsController& a) { a.displayType = DisplayType::FALLBACK; });
    // Rotation would give networks 1, 2 and 3 here; fallback goes back to the front of the order
    // each time.
    EXPECT_EQ(requests(3), (std::vector<std::string>{"network1", "network1", "network1"}));

    SetUp();
    start(
        [](AdsController& a) {
            a.displayType = DisplayType::FALLBACK;
            // Network 1 has an ad too but ranks last, so network 3 serving shows that the
            // hand-over follows the order.
            a.networkOrder = {3, 1, 2};
        },
        {"network1", "network3"});
    // Network 2 comes first but has nothing: network 3 (next in order) serves, every time.
    EXPECT_EQ(requests(3), (std::vector<std::string>{"network3", "network3", "network3"}));
}

TEST_F(AdsControllerTest, WhenNoNetworkHasAnAdEachIsTriedOnceAndNothingShows) {
    start({}, {});
    EXPECT_EQ(request(), "none");
    // One attempt per active network, after which the request gives up.
    EXPECT_EQ(mediation().displayAttempts, 3);
    EXPECT_TRUE(logged("didFailToLoadInterstitial: no fill at location Default"));
    EXPECT_TRUE(logged("Admob ad failed to load no fill"));
    EXPECT_TRUE(logged("No ad network had an advertisement ready"));
}

TEST_F(AdsControllerTest, MenuStartsFollowTheFirstStartAndEveryNthRule) {
    struct Case {
        bool afterStart;
        int perAd;
        std::vector<std::string> served;  // menu starts 1 to 6
    };
    const std::string n = "none";
    // Skipped starts do not use up a network's turn: with one ad per 3 starts, start 3 shows
    // network 1 and start 6 shows network 2.
    const Case cases[] = {
        {true, 1, {"network1", "network2", "network3", "network1", "network2", "network3"}},
        {false, 1, {n, "network1", "network2", "network3", "network1", "network2"}},
        {false, 3, {n, n, "network1", n, n, "network2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.afterStart) + " every " + std::to_string(c.perAd));
        SetUp();
        start([&](AdsController& a) {
            a.loadAdInMenuAfterStart = c.afterStart;
            a.menuStartsPerAd = c.perAd;
        });
        std::vector<std::string> served;
        for (int i = 0; i < 6; ++i) {
            served.push_back(request(AdLocation::GameStart));
        }
        EXPECT_EQ(served, c.served);
        // Counts every menu start, including those that showed nothing.
        EXPECT_EQ(controller->menuLoadCount, 6);
    }
    // Sees only the last case's log, because each SetUp() began a new one.
    EXPECT_TRUE(logged("Load AD Game start"));
}

TEST_F(AdsControllerTest, SkippedFirstMenuStartIsLogged) {
    start([](AdsController& a) { a.loadAdInMenuAfterStart = false; });
    EXPECT_EQ(request(AdLocation::GameStart), "none");
    EXPECT_TRUE(logged("Skip AD on game start"));
}

TEST_F(AdsControllerTest, RemovedAdsAndSwitchesSuppressEveryLocation) {
    start();
    // Set after the controller has started, so the preference has to be read at request time.
    app->preferences().setInt("UserRemovedAds", 1);
    for (AdLocation l : kAllLocations) {
        EXPECT_EQ(request(l), "none") << static_cast<int>(l);
    }
    app->preferences().setInt("UserRemovedAds", 0);
    // Network 1 shows that suppressed requests take no turn; had the eight above advanced a
    // rotation of three, network 3 would be next.
    EXPECT_EQ(request(AdLocation::Pause), "network1");
    setSwitch(*controller, AdLocation::Pause, false);
    EXPECT_EQ(request(AdLocation::Pause), "none");
}

TEST_F(AdsControllerTest, NoSecondInterstitialWhileOneIsOnScreen) {
    start();
    // Calls loadAd directly because request() would close the ad, and this test needs it to stay
    // open.
    app->run([&] { controller->loadAd(AdLocation::GameFinishWindow); });
    ads->deliver();
    app->run([&] { controller->loadAd(AdLocation::GameStart); });
    ads->deliver();
    EXPECT_EQ(ads->shown, std::vector<std::string>{"network1"});
    ads->close();
    // Network 2, not network 3, is next: the blocked request left the rotation alone.
    EXPECT_EQ(request(), "network2");
}

TEST_F(AdsControllerTest, ASecondControllerRemovesItself) {
    start();
    AdsController* first = controller;
    app->run([&] { app->addPersistent<AdsController>("AdsControllerCopy"); });
    EXPECT_EQ(app->state<GameManager>().adsController, first);
    // Accepts either result: the copy is no longer found, or it is still found but marked
    // destroyed.
    EXPECT_TRUE(app->findPersistentAs<AdsController>("AdsControllerCopy") == nullptr ||
                app->findPersistentAs<AdsController>("AdsControllerCopy")->isDestroyed());
}

TEST_F(AdsControllerTest, RewardedVideoOutcomes) {
    start();
    app->state<GameManager>().myPlayerData =
        std::make_shared<MyPlayerData>(platform::UserData{{"Coins", {"1000", 0, true}}}, false);
    std::vector<VideoAdResult> results;
    // Returns whether a video started; the outcome reaches results later, when the test calls
    // videoDone.
    auto show = [&] {
        bool started = false;
        app->run([&] {
            started = controller->ShowVideoAd(
                [&](VideoAdResult r, const platform::VideoReward&) { results.push_back(r); });
        });
        return started;
    };

    ASSERT_TRUE(show());
    platform::VideoReward reward;
    reward.credited = true;
    reward.coins = StaticStrings::rewardForVideoAd;
    // The total after the credit, which GetCoins must report in place of the starting 1000.
    reward.balance = 1250;
    app->run([&] { ads->videoDone(VideoAdResult::Finished, reward); });
    EXPECT_EQ(app->state<GameManager>().myPlayerData->GetCoins(), 1250);

    ASSERT_TRUE(show());
    app->run([&] { ads->videoDone(VideoAdResult::Skipped, {}); });
    EXPECT_TRUE(logged("Video was skipped."));
    ASSERT_TRUE(show());
    app->run([&] { ads->videoDone(VideoAdResult::Failed, {}); });
    EXPECT_TRUE(logged("Video failed to show."));
    // A refused credit leaves the local coins where they were.
    ASSERT_TRUE(show());
    // The video finishes but credited is left unset, so the coins must stay at 1250.
    platform::VideoReward refused;
    refused.refusal = "daily limit reached";
    app->run([&] { ads->videoDone(VideoAdResult::Finished, refused); });
    EXPECT_EQ(app->state<GameManager>().myPlayerData->GetCoins(), 1250);
    EXPECT_TRUE(logged("nothing credited: daily limit reached"));
    // The last entry is Finished despite the refusal: the callback reports how the video ended,
    // not whether coins were credited.
    EXPECT_EQ(results,
              (std::vector<VideoAdResult>{VideoAdResult::Finished, VideoAdResult::Skipped,
                                          VideoAdResult::Failed, VideoAdResult::Finished}));

    ads->videoReady = false;
    // Earlier shows may have loaded videos as well, so only the difference is checked.
    const int loads = ads->videoLoads;
    EXPECT_FALSE(show());
    EXPECT_EQ(ads->videoLoads, loads + 1);  // asks for one for next time
}

TEST_F(AdsControllerTest, SimpleInterstitialLoadsShowsAndReloadsAfterClose) {
    ads->filled.insert(std::string(StaticStrings::adMobAndroidID));
    InterstitialAdsControllerScript* simple = nullptr;
    app->run([&] {
        simple = &app->addPersistent<InterstitialAdsControllerScript>(
            InterstitialAdsControllerScript::ObjectName);
    });
    app->run([&] { simple->showInterstitial(); });  // nothing loaded yet
    EXPECT_TRUE(ads->shown.empty());
    ads->deliver();
    EXPECT_TRUE(logged("OnAdLoaded event received."));
    app->run([&] { simple->showInterstitial(); });
    // Exactly one ad also shows that the early call was not remembered and replayed once the load
    // arrived.
    EXPECT_EQ(ads->shown.size(), 1U);
    EXPECT_TRUE(logged("OnAdOpened event received."));
    ads->close();
    EXPECT_TRUE(logged("OnAdClosed event received."));
    // Showing used up the loaded ad, so being ready again means that closing requested another and
    // close() delivered it.
    EXPECT_TRUE(ads->isInterstitialReady(std::string(StaticStrings::adMobAndroidID)));

    // Both sets must be emptied: ready drops the ad already loaded, filled stops a new load from
    // succeeding.
    ads->filled.clear();
    ads->ready.clear();
    app->run([&] { simple->showInterstitial(); });
    EXPECT_EQ(ads->shown.size(), 1U);
}

}  // namespace
}  // namespace ludo::test
