/*
 * Exercises the life of an App on a virtual clock: loading scenes, destroying components, and
 * deciding which App a callback runs in. Recorder components write their creation, start, ticks
 * and destruction into a list owned by the test, so the order of events can be compared exactly.
 * Nothing scheduled happens until a test advances the clock, and GameManager::Instance() answers
 * for the App that is current at that moment, which makes its coins a marker for whose callback is
 * running.
 */
#include "platform/App.h"

#include <gtest/gtest.h>

#include "platform/headless/HeadlessEngine.h"
#include "state/GameManager.h"

using namespace ludo::platform;

namespace {

struct Recorder : Component {
    Recorder(App& app, UiObject& object, std::vector<std::string>& events)
        : Component(app, object), events_(events) {
        events_.push_back("create " + object.name());
    }
    ~Recorder() override { events_.push_back("destroy " + object().name()); }
    void Start() override {
        events_.push_back("start " + object().name());
        // The tick is due 0.1 seconds after the start, so a component destroyed before then must
        // never write it.
        Invoke("Tick", 0.1, [this] { events_.push_back("tick " + object().name()); });
    }
    std::vector<std::string>& events_;
};

struct NeedsMissing : Component {
    NeedsMissing(App& app, UiObject& object) : Component(app, object) { wireAbsolute(""); }
};

// Apps given the same clock share one timeline yet keep separate engines and state; without one,
// the engine is built with its defaults.
std::unique_ptr<App> makeApp(std::shared_ptr<VirtualClock> clock = nullptr) {
    auto engine = clock ? std::make_unique<HeadlessEngine>(HeadlessEngine::Options{}, clock)
                        : std::make_unique<HeadlessEngine>();
    return std::make_unique<App>(std::move(engine), Services{});
}

}  // namespace

TEST(App, SceneComponentsStartAfterAllAreCreatedAndGoWithTheScene) {
    auto app = makeApp();
    std::vector<std::string> events;
    app->registerScene("A", [&](App& a) {
        a.addSceneComponent<Recorder>("One", events);
        a.addSceneComponent<Recorder>("Two", events);
    });
    app->registerScene("B", [](App&) {});
    ASSERT_TRUE(app->loadSceneNow("A"));
    EXPECT_EQ(events,
              (std::vector<std::string>{"create One", "create Two", "start One", "start Two"}));
    events.clear();
    // Loading from a callback waits for the next frame; the destroyed scene's calls never run.
    app->loadScene("B");
    auto& clock = static_cast<HeadlessEngine&>(app->engine()).clock();
    // Half a second is well past the 0.1 second tick, so the absence of ticks in the list shows
    // that the old scene's calls were dropped. Destruction runs in reverse order of creation.
    clock.advance(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"destroy Two", "destroy One"}));
    EXPECT_EQ(app->sceneName(), "B");
}

TEST(App, SceneWithMissingObjectIsLoggedAndLeftEmpty) {
    auto app = makeApp();
    app->registerScene("Broken", [](App& a) { a.addSceneComponent<NeedsMissing>("X"); });
    // A component that throws while being built fails the whole load, and the search below must
    // not find it half made.
    EXPECT_FALSE(app->loadSceneNow("Broken"));
    EXPECT_TRUE(app->log().contains("cannot start"));
    EXPECT_EQ(app->findSceneComponent<NeedsMissing>(), nullptr);
}

TEST(App, EachPhoneHasItsOwnGameManagerAndCallbacksRunInTheirPhone) {
    auto clock = std::make_shared<VirtualClock>();
    auto phone1 = makeApp(clock);
    auto phone2 = makeApp(clock);
    phone1->run([] { ludo::GameManager::Instance().payoutCoins = 500; });
    phone2->run([] { ludo::GameManager::Instance().payoutCoins = 2000; });
    std::vector<int> seen;
    char owner = 0;
    // The App that is current when the call is scheduled is the one it later runs in, although
    // both phones use the same scheduler and the clock is advanced outside either of them.
    phone1->run([&] {
        clock->scheduler().invoke(
            &owner, "a", 0.1, [&] { seen.push_back(ludo::GameManager::Instance().payoutCoins); });
    });
    phone2->run([&] {
        clock->scheduler().invoke(
            &owner, "b", 0.2, [&] { seen.push_back(ludo::GameManager::Instance().payoutCoins); });
    });
    EXPECT_EQ(App::current(), nullptr);
    clock->advance(0.5);
    // The calls fire at 0.1 and 0.2 seconds, so each phone's own coins appear in that order.
    EXPECT_EQ(seen, (std::vector<int>{500, 2000}));
    EXPECT_THROW(ludo::GameManager::Instance(), std::logic_error);
}

TEST(App, DestroyedPersistentIsGoneAtOnceAndFreedLater) {
    auto app = makeApp();
    std::vector<std::string> events;
    app->run([&] { app->addPersistent<Recorder>("TallyhubManager", events); });
    ASSERT_NE(app->findPersistent("TallyhubManager"), nullptr);
    app->destroyPersistent("TallyhubManager");
    // Lookup must fail at once, even though the object itself is freed only when frames run again.
    EXPECT_EQ(app->findPersistent("TallyhubManager"), nullptr);
    auto& clock = static_cast<HeadlessEngine&>(app->engine()).clock();
    // Passes the tick's due time, so this covers both the delayed destruction and the cancelled
    // tick.
    clock.advance(0.5);
    EXPECT_EQ(events.back(), "destroy TallyhubManager");
    EXPECT_EQ(std::count(events.begin(), events.end(), "tick TallyhubManager"), 0);
}

// A service client is made before its App, so what it schedules then belongs to no App; it runs
// in the App that drives the clock, never with none.
TEST(App, WorkScheduledBeforeAnyAppRunsInTheAppDrivingTheClock) {
    auto engine = std::make_unique<HeadlessEngine>();
    HeadlessEngine& headless = *engine;
    char owner = 0;
    std::vector<int> seen;
    // Registered while no App exists, so the callback has no owner App; reading GameManager would
    // throw if it ran without one.
    headless.scheduler().addFrameUpdate(
        &owner, [&](double) { seen.push_back(ludo::GameManager::Instance().payoutCoins); });
    App phone(std::move(engine), Services{});
    phone.run([] { ludo::GameManager::Instance().payoutCoins = 700; });
    // Exactly one frame is advanced, inside the phone's run, so a single 700 is expected.
    phone.run([&] { headless.clock().advance(headless.clock().frameSeconds()); });
    EXPECT_EQ(seen, (std::vector<int>{700}));
    headless.scheduler().removeFrameUpdates(&owner);
}
