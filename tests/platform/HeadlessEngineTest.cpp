/*
 * Checks the engine that stands in for a real display: objects, clicks, animations, scenes,
 * preferences, random numbers, time and downloads. Objects come into being when their path is
 * first looked up, and keep their state until a scene load removes them. Whatever takes time in a
 * real engine waits for the virtual clock, so a test starts something, advances the clock, and
 * then looks at the outcome.
 */
#include "platform/headless/HeadlessEngine.h"

#include <gtest/gtest.h>

using namespace ludo::platform;

TEST(HeadlessEngine, ObjectsAppearOnLookupAndKeepState) {
    HeadlessEngine engine;
    // Nothing was set up for this path; the lookup creates the object, and the later ones return
    // the same pointer.
    UiObject* crown = engine.find("GameGUIController/Players/2/Crown");
    ASSERT_NE(crown, nullptr);
    crown->setActive(false);
    crown->setText("1st");
    EXPECT_EQ(crown->path(), "GameGUIController/Players/2/Crown");
    EXPECT_EQ(engine.find("GameGUIController/Players/2/Crown"), crown);
    EXPECT_FALSE(engine.find("GameGUIController/Players/2/Crown")->active());
    // The parents on the path exist as well, and reaching the crown through its parent gives the
    // same object.
    EXPECT_EQ(engine.object("GameGUIController/Players/2").child("Crown"), crown);
    EXPECT_TRUE(engine.lookedUpPaths().count("GameGUIController/Players/2/Crown"));
}

TEST(HeadlessEngine, ClicksNeedActiveInteractableObject) {
    HeadlessEngine engine;
    auto& button = engine.object("Menu/Play");
    int clicks = 0;
    button.addClickListener([&] { ++clicks; });
    EXPECT_TRUE(button.click());
    button.setInteractable(false);
    EXPECT_FALSE(button.click());
    // Made interactable again, so that the inactive parent is the sole reason for the next
    // refusal.
    button.setInteractable(true);
    engine.object("Menu").setActive(false);
    EXPECT_FALSE(button.click());
    // A refused click does not reach the listener, so just the first of the three counts.
    EXPECT_EQ(clicks, 1);
}

TEST(HeadlessEngine, AnimationEndIsReportedAfterItsLength) {
    HeadlessEngine engine;
    engine.setAnimationSeconds("RollDiceAnimation", 0.6);
    auto& dice = engine.object("Dice");
    std::string ended;
    dice.addAnimationEndListener([&](const std::string& s) { ended = s; });
    dice.playAnimation("RollDiceAnimation");
    // 0.5 s is short of the 0.6 s length; the next 0.2 s bring the total to 0.7 s and past the
    // end.
    engine.clock().advance(0.5);
    EXPECT_EQ(ended, "");
    engine.clock().advance(0.2);
    EXPECT_EQ(ended, "RollDiceAnimation");
}

TEST(HeadlessEngine, KeptObjectsSurviveSceneLoadsOthersDoNot) {
    HeadlessEngine engine;
    auto& kept = engine.object("TallyhubManager");
    kept.setText("kept");
    engine.keepAcrossScenes(kept);
    engine.object("Board").setText("board");
    engine.loadSceneObjects("GameScene");
    // A kept object is the same instance after the load, so references to it stay valid. Others
    // must be looked up again.
    EXPECT_EQ(engine.find("TallyhubManager"), &kept);
    EXPECT_EQ(engine.find("Board")->text(), "");  // a fresh one
}

TEST(HeadlessEngine, InstantiateCopiesTemplateWithChildren) {
    HeadlessEngine engine;
    auto& row = engine.object("Templates/Row");
    row.child("Label")->setText("hello");
    row.setActive(false);
    // The copy takes the new name under the new parent and includes the children.
    UiObject* copy = engine.instantiate(row, engine.object("List"), "Row0");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->path(), "List/Row0");
    EXPECT_EQ(copy->child("Label")->text(), "hello");
    copy->child("Label")->setText("changed");
    // The copy has children of its own; changing its label leaves the template as it was.
    EXPECT_EQ(row.child("Label")->text(), "hello");
}

TEST(HeadlessEngine, PreferencesKeepTypesApart) {
    MemoryPreferences prefs;
    EXPECT_EQ(prefs.getInt("GamesPlayed", 1), 1);
    prefs.setInt("GamesPlayed", 8);
    prefs.setString("LoggedType", "Guest");
    EXPECT_EQ(prefs.getInt("GamesPlayed", 1), 8);
    // A number is not converted to text: reading it as a string gives the fallback "x" and not
    // "8".
    EXPECT_EQ(prefs.getString("GamesPlayed", "x"), "x");
    EXPECT_EQ(prefs.getString("LoggedType"), "Guest");
    prefs.deleteAll();
    EXPECT_FALSE(prefs.has("LoggedType"));
}

TEST(HeadlessEngine, SeededRandomRepeatsAndStaysInRange) {
    SeededRandom a(42);
    SeededRandom b(42);
    for (int i = 0; i < 1000; ++i) {
        // The upper bound of range is exclusive, so 1 and 7 give the faces 1 to 6. rangeFloat may
        // return its upper bound.
        const int v = a.range(1, 7);
        EXPECT_EQ(v, b.range(1, 7));
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 6);
        const float f = a.rangeFloat(0.5F, 2.0F);
        // The result is dropped, but the draw keeps b in step with a; without it the next
        // comparison would use different positions in the sequence.
        b.rangeFloat(0.5F, 2.0F);
        EXPECT_GE(f, 0.5F);
        EXPECT_LE(f, 2.0F);
    }
    // An empty range gives its lower bound.
    EXPECT_EQ(a.range(3, 3), 3);
}

TEST(HeadlessEngine, LocalTicksFollowVirtualTime) {
    HeadlessEngine engine;
    const auto start = engine.localTicks();
    engine.clock().advance(1.0);
    // One second is 10,000,000 ticks of 100 ns. The tolerance of 200,000 ticks is 20 ms, which
    // leaves room for the clock moving in whole frames.
    EXPECT_NEAR(static_cast<double>(engine.localTicks() - start), 1e7, 2e5);
}

TEST(HeadlessEngine, DownloadsAnswerLaterNeverInsideTheCall) {
    HeadlessEngine engine;
    engine.failDownload("http://x/bad.png", "404");
    int answers = 0;
    std::string error;
    // Adds one only if a picture arrived, so a failed download would leave the count at 0.
    engine.downloadPicture("http://x/good.png", [&](auto pic, auto) { answers += pic ? 1 : 0; });
    engine.downloadPicture("http://x/bad.png", [&](auto, auto e) { error = e; });
    // Callers may rely on their callback not running before the call returns, so nothing may have
    // arrived yet.
    EXPECT_EQ(answers, 0);
    engine.clock().advance(0.05);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(error, "404");
}

TEST(VirtualClock, JumpModeReachesFarCallsInFewFrames) {
    VirtualClock clock;
    bool fired = false;
    char owner = 0;
    clock.scheduler().invoke(&owner, "far", 3.0, [&] { fired = true; });
    EXPECT_TRUE(clock.runUntil([&] { return fired; }, 10.0));
    // Stepping frame by frame would take 180 frames for 3 s at 60 per second, so the clock must
    // skip idle time.
    EXPECT_LT(clock.scheduler().frameCount(), 30U);
    // It stops at the due time itself and does not overshoot by part of a frame.
    EXPECT_NEAR(clock.scheduler().time(), 3.0, 1e-6);
}
