// The script runner on a small scene of its own: presses reach the component's bindings, waits
// end when the game catches up, and every failure names the phone, the line and what it saw.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "match/GameGUIController.h"
#include "net/offline/LocalRoomClients.h"
#include "platform/App.h"
#include "platform/Component.h"
#include "platform/headless/HeadlessEngine.h"
#include "scenes/GameScene.h"
#include "script/Script.h"
#include "script/ScriptRunner.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"

namespace ludo::script {
namespace {

using platform::App;
using platform::HeadlessEngine;
using platform::UiObject;

// A name field, a button that greets after a second, a hidden panel whose button opens "Next",
// a locked button, a label nobody presses, and a code to pass to another phone.
class DemoController final : public platform::Component {
public:
    // Wires the objects by their paths below the component's own, so "Go" is what a script calls
    // Demo/Go.
    DemoController(App& app, UiObject& object)
        : Component(app, object),
          go_(wire("Go")),
          result_(wire("Result")),
          panel_(wire("Panel")),
          ok_(wire("Panel/Ok")),
          name_(wire("Name")),
          locked_(wire("Locked")),
          code_(wire("Code")) {
        // The label gets a text but no listener, which is how a press on it comes to find nothing
        // that answers.
        wire("Label").setText("Welcome");
    }

    void Start() override {
        // Hiding the panel also hides Panel/Ok below it, although the button itself is never
        // switched off.
        panel_.setActive(false);
        locked_.setInteractable(false);
        code_.setText("4711");
        go_.addClickListener([this] {
            // The delay gives scripts something to wait for. The name is read when the greeting
            // fires, not when the button is pressed.
            Invoke("Greet", 1.0, [this] {
                result_.setText("Hello " + name_.text());
                panel_.setActive(true);
            });
        });
        // This listener shows whether a press got past the lock: the result text would change.
        locked_.addClickListener([this] { result_.setText("unlocked?"); });
        ok_.addClickListener([this] { app().loadScene("Next"); });
    }

private:
    UiObject& go_;
    UiObject& result_;
    UiObject& panel_;
    UiObject& ok_;
    UiObject& name_;
    UiObject& locked_;
    UiObject& code_;
};

// A whole app on a headless engine, with the small scene loaded and ready for a script. Runners
// are made from it and work on its app, so a phone must outlive its runners.
struct Phone {
    // Borrowed: the app owns the engine, and the pointer is good for as long as the app lives.
    HeadlessEngine* engine = nullptr;
    std::unique_ptr<App> app;

    Phone() {
        auto owned = std::make_unique<HeadlessEngine>();
        // The address is taken before the move below empties the owning pointer.
        engine = owned.get();
        app = std::make_unique<App>(std::move(owned), platform::Services{});
        app->registerScene("Small", [](App& a) { a.addSceneComponent<DemoController>("Demo"); });
        // The next scene is empty, so nothing of the demo is there once it has loaded.
        app->registerScene("Next", [](App&) {});
        app->loadSceneNow("Small");
    }

    ScriptRunner runner(const std::string& text,
                        const std::map<std::string, std::string>& vars = {},
                        const std::string& name = "phone-1") {
        auto parsed = parseScript(text, vars);
        // An ASSERT cannot be used in a function that returns a value. The check matters because a
        // refused script has no commands, and a runner without commands passes.
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        return ScriptRunner(*app, std::move(parsed.commands), name);
    }

    // Steps frames until the script ends; the clock's unscaled time stands for the wall clock.
    ScriptRunner::Status run(ScriptRunner& runner, double maxSeconds = 120) {
        auto& clock = engine->clock();
        // The script is polled before each frame. The limit is a time on the phone's clock and not
        // a length from this call, so a second call can go on where the first stopped. Reaching it
        // leaves the status at Running, which the caller can tell from a failure.
        while (runner.poll(clock.scheduler().unscaledTime()) == ScriptRunner::Status::Running &&
               clock.scheduler().unscaledTime() < maxSeconds) {
            app->run([&] { clock.advance(clock.frameSeconds()); });
        }
        return runner.status();
    }
};

TEST(ScriptRunner, DrivesASceneThroughItsBindingsToTheNextScene) {
    Phone phone;
    // The expect line is judged at once, while the greeting is still a second away; the wait after
    // it lets the game catch up. The last wait shows that an object whose scene has gone counts as
    // inactive.
    auto runner = phone.runner(
        "type Demo/Name Ann\n"
        "press Demo/Go\n"
        "expect Demo/Panel inactive\n"
        "wait-for Demo/Panel/Ok active 5\n"
        "expect Demo/Result text=\"Hello Ann\"\n"
        "press Demo/Panel/Ok\n"
        "scene Next 5\n"
        "wait-for Demo/Go inactive 1\n");
    ASSERT_EQ(phone.run(runner), ScriptRunner::Status::Passed) << runner.failure();
    EXPECT_EQ(phone.app->sceneName(), "Next");
    // The greeting waited for the game's second, not more than a few frames beyond it.
    EXPECT_GE(runner.finishedAt(), 1.0);
    EXPECT_LT(runner.finishedAt(), 1.2);
}

TEST(ScriptRunner, FailsAtTheFirstBadLineAndReportsWhatItSaw) {
    // The texts tell apart the reasons a line can fail: an object that is off, one hidden by an
    // ancestor, one that is locked, one without a listener and one that does not exist. A few give
    // the message from its line number on, the others just a telling part.
    const std::pair<const char*, const char*> cases[] = {
        {"press Demo/Panel/Ok",
         "line 2: press Demo/Panel/Ok: cannot press it; saw: Demo/Panel/Ok is hidden by an "
         "ancestor (Demo/Panel is inactive), interactable, text \"\" (scene \"Small\")"},
        {"press Demo/Locked", "cannot press it; saw: Demo/Locked is active, not interactable"},
        {"press Demo/Label",
         "nothing answers a press there; saw: Demo/Label is active, "
         "interactable, text \"Welcome\""},
        {"press Demo/Missing", "cannot press it; saw: no object Demo/Missing (scene \"Small\")"},
        {"type Demo/Panel/Ok x", "cannot type into it; saw: Demo/Panel/Ok is hidden"},
        {"type Demo/Locked x", "cannot type into it"},
        {"wait-for Demo/Result text=Hi 2",
         "line 2: wait-for Demo/Result text=Hi 2: timed out after 2 s; saw: Demo/Result is "
         "active, interactable, text \"\""},
        {"wait-for Demo/Panel 0.5", "timed out after 0.5 s; saw: Demo/Panel is inactive"},
        {"wait-for Demo/Code inactive 1", "timed out after 1 s; saw: Demo/Code is active"},
        {"expect Demo/Panel active", "not so; saw: Demo/Panel is inactive"},
        {"expect Demo/Code text=4712",
         "not so; saw: Demo/Code is active, interactable, "
         "text \"4711\""},
        {"scene Next 1", "timed out after 1 s; the scene is \"Small\""},
        {"save Demo/Nothing out.txt", "nothing to save; saw: no object Demo/Nothing"},
        {"wait-file /nonexistent/go 0.5", "timed out after 0.5 s; no file /nonexistent/go"},
        {"type Demo/Name @/nonexistent/code.txt 1",
         "timed out after 1 s; no file "
         "/nonexistent/code.txt"},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        // A new phone for each case, so that no press or text is left from the one before.
        Phone phone;
        auto runner = phone.runner(
            std::string("expect Demo/Go active\n") + line + "\npress Demo/Go\n", {}, "phone-7");
        ASSERT_EQ(phone.run(runner), ScriptRunner::Status::Failed);
        EXPECT_EQ(runner.failure().rfind("phone-7: line 2: ", 0), 0u) << runner.failure();
        EXPECT_NE(runner.failure().find(expected), std::string::npos) << runner.failure();
        // Looking for an object never makes it, and nothing after the failure ran.
        EXPECT_EQ(phone.engine->findExisting("Demo/Missing"), nullptr);
        // The text would differ if the locked button's listener had run.
        EXPECT_EQ(phone.engine->findExisting("Demo/Result")->text(), "");
        // A pending greeting would mean that the third line had pressed Go.
        EXPECT_EQ(phone.app->scheduler().isInvoking(phone.app->findSceneComponent<DemoController>(),
                                                    "Greet"),
                  false);
    }
}

TEST(ScriptRunner, PhonesPassACodeThroughAFileThatAppearsLater) {
    // A random name keeps two runs at once from reading each other's code. The test does not
    // create the folder, so the save has to.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("ludo-script-" + std::to_string(std::random_device{}()));
    const std::map<std::string, std::string> vars{{"dir", dir.string()}};
    // Each phone has its own engine and clock, so running one leaves the other's time standing.
    Phone creator;
    Phone joiner;
    auto join = joiner.runner(
        "wait-file ${dir}/room/code.txt 30\n"
        "type Demo/Name @${dir}/room/code.txt 30\n"
        "press Demo/Go\n"
        "wait-for Demo/Result text=\"Hello 4711\" 5\n",
        vars, "phone-2");
    // The joiner waits while no file is there.
    EXPECT_EQ(joiner.run(join, 3), ScriptRunner::Status::Running);
    auto create = creator.runner("save Demo/Code ${dir}/room/code.txt\n", vars);
    ASSERT_EQ(creator.run(create), ScriptRunner::Status::Passed) << create.failure();
    std::ifstream saved(dir / "room" / "code.txt");
    std::string text;
    std::getline(saved, text);
    EXPECT_EQ(text, "4711");
    // Goes on from second 3 of the joiner's clock. The greeting built from the typed name shows
    // that the code came through without a stray line break.
    EXPECT_EQ(joiner.run(join), ScriptRunner::Status::Passed) << join.failure();
    std::filesystem::remove_all(dir);
}

TEST(ScriptRunner, SleepCountsTheGamesScaledTime) {
    Phone phone;
    phone.app->scheduler().setTimeScale(4);
    auto runner = phone.runner("sleep 8\n");
    ASSERT_EQ(phone.run(runner), ScriptRunner::Status::Passed);
    // Eight seconds of game time at four times the speed take 8 / 4 = 2 on the unscaled clock; the
    // tolerance leaves room for the length of a frame.
    EXPECT_NEAR(runner.finishedAt(), 2.0, 0.05);
}

TEST(ScriptRunner, AnAbortedScriptFailsAtTheLineItWasOn) {
    Phone phone;
    auto runner =
        phone.runner("press Demo/Go\nwait-for Demo/Panel/Ok active 5\npress Demo/Panel/Ok\n");
    EXPECT_EQ(runner.poll(0), ScriptRunner::Status::Running);
    runner.abort("the game quit before the script ended", 0.5);
    EXPECT_EQ(runner.status(), ScriptRunner::Status::Failed);
    EXPECT_EQ(runner.failure(),
              "phone-1: line 2: wait-for Demo/Panel/Ok active 5: the game quit "
              "before the script ended");
    // Nothing runs after it.
    EXPECT_EQ(phone.run(runner), ScriptRunner::Status::Failed);
    EXPECT_EQ(phone.app->sceneName(), "Small");
}

TEST(ScriptRunner, AnEmptyScriptPassesAtOnce) {
    Phone phone;
    auto runner = phone.runner("# nothing to do\n");
    // With no command to wait for, the first poll already ends the script.
    EXPECT_EQ(runner.poll(0), ScriptRunner::Status::Passed);
}

// An offline four-seat Quick match against bots on the game's own scene.
struct MatchPhone : Phone {
    // The base constructor has loaded the small scene by now, and the game scene takes its place.
    // The match's settings are written before that scene is asked for, so they are there when it
    // starts.
    MatchPhone() {
        app->run([&] {
            // Added as persistent, so it is not tied to the scene that is about to be replaced.
            app->addPersistent<StaticGameVariablesController>(
                std::string(StaticGameVariablesController::ObjectName));
            match::registerGameScene(
                *app, match::offlineCapableSceneOptions(
                          platform::net::loopbackLocalRooms(platform::net::systemSeconds)));
            // An empty menu gives a match that is left somewhere to go.
            app->registerScene("MenuScene", [](App&) {});
            auto& gm = app->state<GameManager>();
            gm.offlineMode = true;
            gm.mode = MyGameMode::Quick;
            gm.type = MyGameType::FourPlayer;
            gm.requiredPlayers = 4;
            gm.payoutCoins = 500;
            platform::UserData data;
            data[std::string(MyPlayerData::CoinsKey)] = {"10000", 0, true};
            gm.myPlayerData = std::make_shared<MyPlayerData>(data, false);
            app->loadScene("GameScene");
        });
    }
};

TEST(ScriptRunnerPlay, PlaysItsSeatToTheResultsAtARaisedTimeScale) {
    MatchPhone phone;
    auto runner = phone.runner(
        "time-scale 20\n"
        "play 900\n"
        "expect GameGUIController/GameFinishWindow/Window active\n");
    // The limit of 1000 lies beyond the script's own 900, so a match that hangs is reported by the
    // runner with what it saw.
    ASSERT_EQ(phone.run(runner, 1000), ScriptRunner::Status::Passed) << runner.failure();
    // The raised scale stays in force after the script has ended.
    EXPECT_DOUBLE_EQ(phone.app->scheduler().timeScale(), 20);
    auto* gui = phone.app->findSceneComponent<GameGUIController>();
    ASSERT_NE(gui, nullptr);
    // Every seat has its place or is still listed: the match really ran to its end.
    EXPECT_GE(gui->playersFinished.size(), 3U);
    // The local seat took its own turns: its pawns left the base.
    const auto& me =
        gui->playerObjects[static_cast<std::size_t>(gui->GetPlayerPosition(gui->myId))];
    int moved = 0;
    for (auto* pawn : me->pawns) {
        // Position -1 is the base, so this counts the pawns that are out of it when the match
        // ends.
        moved += pawn->currentPosition > -1 ? 1 : 0;
    }
    // A seat that has finished also counts, whatever its pawns show.
    EXPECT_TRUE(moved > 0 || gui->iFinished);
}

TEST(ScriptRunnerPlay, SaysWhatItSawWhenTheMatchNeverComesOrEndsWithoutResults) {
    {
        Phone phone;  // stays in its small scene
        // No match can come in the small scene, so play has to give up after its own 2 seconds and
        // name the scene it was stuck in.
        auto runner = phone.runner("play 2\n");
        ASSERT_EQ(phone.run(runner), ScriptRunner::Status::Failed);
        EXPECT_EQ(runner.failure(),
                  "phone-1: line 1: play 2: timed out after 2 s waiting for the match; the scene "
                  "is \"Small\"");
    }
    MatchPhone phone;
    auto runner = phone.runner("play 900\n");
    auto& clock = phone.engine->clock();
    bool left = false;
    // The loop of run() is written out here because the player has to leave between two polls, in
    // the middle of the match.
    while (runner.poll(clock.scheduler().unscaledTime()) == ScriptRunner::Status::Running &&
           clock.scheduler().unscaledTime() < 60) {
        // Looked up again in each round, because the controller is there only while the game scene
        // is.
        auto* gui = phone.app->findSceneComponent<GameGUIController>();
        // Leaving waits until all players are ready, so that play has a running match to lose; the
        // flag keeps it to one call.
        if (!left && gui != nullptr && gui->AllPlayersReady()) {
            left = true;
            phone.app->run([&] { gui->LeaveGame(true); });
        }
        phone.app->run([&] { clock.advance(clock.frameSeconds()); });
    }
    // Without this check the script could have failed for another reason, before anyone left.
    ASSERT_TRUE(left);
    EXPECT_EQ(runner.status(), ScriptRunner::Status::Failed);
    // The runner notices that the match is gone and fails then, well before its 900 seconds, and
    // it names the menu as the scene the player ended in.
    EXPECT_EQ(runner.failure(),
              "phone-1: line 1: play 900: the match ended without its results; the scene is "
              "\"MenuScene\"");
}

}  // namespace
}  // namespace ludo::script
