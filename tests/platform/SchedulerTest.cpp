/*
 * Drives the scheduler by hand with advance() and checks what ran, so no real time passes. Work is
 * registered under an owner pointer plus a name, and later cancelled, stopped or queried by that
 * same pair. Callbacks record into locals captured by reference, and the tests compare those
 * locals after the clock has moved. One long advance() puts several due times into a single frame,
 * while runSeconds() walks there in small frames.
 */
#include "platform/Scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ludo::platform::Scheduler;
using ludo::platform::Vec2;
using ::testing::ElementsAre;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The 1e-9 slack absorbs the rounding error that builds up in `t`, so a whole number of frames
// does not gain an extra one: 0.1 s gives 6 steps. A length between two frames is rounded up.
void runSeconds(Scheduler& s, double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) {
        s.advance(kFrame);
    }
}

// Only the addresses matter: two distinct objects give two distinct owner keys. The values are
// never read.
char ownerA = 'a';
char ownerB = 'b';

}  // namespace

TEST(Scheduler, RunsCallsInDueOrderThenSchedulingOrder) {
    Scheduler s;
    std::vector<std::string> order;
    s.invoke(&ownerA, "late", 0.5, [&] { order.push_back("late"); });
    s.invoke(&ownerA, "tie1", 0.2, [&] { order.push_back("tie1"); });
    s.invoke(&ownerB, "early", 0.1, [&] { order.push_back("early"); });
    s.invoke(&ownerB, "tie2", 0.2, [&] { order.push_back("tie2"); });
    // All four fall due within one long frame: order must still be by due time, then by scheduling.
    s.advance(1.0);
    EXPECT_THAT(order, ElementsAre("early", "tie1", "tie2", "late"));
}

TEST(Scheduler, CancelByNameTouchesOnlyThatOwnerAndOperation) {
    Scheduler s;
    std::vector<std::string> ran;
    s.invoke(&ownerA, "BotTimer", 0.1, [&] { ran.push_back("A.BotTimer"); });
    s.invoke(&ownerA, "BotTimer", 0.2, [&] { ran.push_back("A.BotTimer2"); });
    s.invoke(&ownerA, "Other", 0.1, [&] { ran.push_back("A.Other"); });
    s.invoke(&ownerB, "BotTimer", 0.1, [&] { ran.push_back("B.BotTimer"); });
    EXPECT_TRUE(s.isInvoking(&ownerA, "BotTimer"));
    // Two calls were scheduled under this owner and name, and this one cancel must leave neither
    // of them to run.
    s.cancelInvoke(&ownerA, "BotTimer");
    EXPECT_FALSE(s.isInvoking(&ownerA, "BotTimer"));
    EXPECT_TRUE(s.isInvoking(&ownerB, "BotTimer"));
    runSeconds(s, 0.5);
    EXPECT_THAT(ran, ElementsAre("A.Other", "B.BotTimer"));
    EXPECT_EQ(s.pendingCount(), 0U);
}

TEST(Scheduler, CallbackMayRescheduleAndCancelItself) {
    Scheduler s;
    int runs = 0;
    // Held in a named std::function so that the lambda can capture itself by reference and pass
    // itself on. It has to outlive the calls it schedules.
    std::function<void()> again = [&] {
        ++runs;
        if (runs < 3) {
            s.invoke(&ownerA, "loop", 0.1, again);
        }
    };
    s.invoke(&ownerA, "loop", 0.1, again);
    runSeconds(s, 1.0);
    EXPECT_EQ(runs, 3);

    // A zero-delay self-reschedule runs once per frame, never in a tight loop within one frame.
    int zeroRuns = 0;
    std::function<void()> zero = [&] {
        ++zeroRuns;
        s.invoke(&ownerB, "zero", 0, zero);
    };
    s.invoke(&ownerB, "zero", 0, zero);
    s.advance(kFrame);
    s.advance(kFrame);
    s.advance(kFrame);
    EXPECT_EQ(zeroRuns, 3);
    // Cancelling from inside its own callback stops it.
    s.invoke(&ownerB, "zero", 0, [&] { s.cancelInvoke(&ownerB, "zero"); });
    // The loop has queued its own next call under the same owner and name, so the cancel must take
    // that out as well, or the loop would go on.
    runSeconds(s, 0.2);
    EXPECT_FALSE(s.isInvoking(&ownerB, "zero"));
}

TEST(Scheduler, CallbackCancellingALaterCallInTheSameFrameStopsIt) {
    Scheduler s;
    bool secondRan = false;
    s.invoke(&ownerA, "first", 0.1, [&] { s.cancelInvoke(&ownerA, "second"); });
    s.invoke(&ownerA, "second", 0.1, [&] { secondRan = true; });
    // Both calls fall due in this one frame and "first" runs first, so the scheduler has to notice
    // a cancel made while it is working through the frame.
    s.advance(0.5);
    EXPECT_FALSE(secondRan);
}

TEST(Scheduler, TimeScaleAppliesToCallsUpdatesAndTweens) {
    Scheduler s;
    ASSERT_TRUE(s.setTimeScale(2.0));
    bool fired = false;
    double updated = 0;
    s.invoke(&ownerA, "x", 1.0, [&] { fired = true; });
    s.addFrameUpdate(&ownerA, [&](double dt) { updated += dt; });
    // At scale 2, 0.45 s counts as 0.9 s, just short of the 1.0 s delay. The further 0.1 s below
    // brings it to 1.1 s, which is also the sum the frame update should have received.
    runSeconds(s, 0.45);
    EXPECT_FALSE(fired);
    runSeconds(s, 0.1);
    EXPECT_TRUE(fired);
    EXPECT_NEAR(updated, 1.1, 0.05);
    EXPECT_FALSE(s.setTimeScale(-1));
    EXPECT_DOUBLE_EQ(s.timeScale(), 2.0);
    s.removeFrameUpdates(&ownerA);
}

TEST(Scheduler, TweenEndsExactlyOnTargetThenCompletes) {
    Scheduler s;
    std::vector<Vec2> values;
    bool done = false;
    Vec2 atDone{};
    // 0.13 s is 7.8 frames, so the last frame overshoots the end and the value has to be clamped
    // to the target. The completion callback reads values.back(), which requires the final value
    // to be delivered before it.
    s.tween(
        &ownerA, "hop", Vec2{0, 0}, Vec2{10, -3}, 0.13, [&](Vec2 v) { values.push_back(v); },
        [&] {
            done = true;
            atDone = values.back();
        });
    runSeconds(s, 0.3);
    ASSERT_TRUE(done);
    EXPECT_EQ(atDone, (Vec2{10, -3}));
    ASSERT_GE(values.size(), 3U);
    // Linear and monotonic on the way.
    for (std::size_t i = 1; i < values.size(); ++i) {
        EXPECT_GE(values[i].x, values[i - 1].x);
        EXPECT_NEAR(values[i].y, values[i].x * -0.3F, 1e-4);
    }
}

TEST(Scheduler, TimedTaskStepsWaitTheirSecondsAndStopByName) {
    Scheduler s;
    std::vector<double> stepTimes;
    int steps = 0;
    // The returned value is the wait before the next step, and nullopt ends the task. Steps one to
    // three return 0.1 and the fourth returns nullopt, so they fall at about 0, 0.1, 0.2 and 0.3
    // s.
    s.startTask(&ownerA, "Barrier", [&]() -> std::optional<double> {
        stepTimes.push_back(s.time());
        return ++steps < 4 ? std::optional<double>(0.1) : std::nullopt;
    });
    EXPECT_EQ(steps, 1);  // first step at once
    runSeconds(s, 1.0);
    EXPECT_EQ(steps, 4);
    EXPECT_NEAR(stepTimes[1] - stepTimes[0], 0.1, kFrame + 1e-9);

    int other = 0;
    s.startTask(&ownerB, "Poll", [&]() -> std::optional<double> {
        ++other;
        return 0.05;
    });
    runSeconds(s, 0.2);
    // This task never returns nullopt, so only stopTask() can end it. The count taken here must
    // not grow afterwards.
    const int before = other;
    s.stopTask(&ownerB, "Poll");
    runSeconds(s, 0.5);
    EXPECT_EQ(other, before);
    EXPECT_FALSE(s.isTaskRunning(&ownerB, "Poll"));
}

TEST(Scheduler, CancelAllRemovesEveryKindForThatOwnerOnly) {
    Scheduler s;
    int a = 0;
    int b = 0;
    s.invoke(&ownerA, "call", 0.1, [&] { ++a; });
    s.invokeRepeating(&ownerA, "rep", 0.1, 0.1, [&] { ++a; });
    s.addFrameUpdate(&ownerA, [&](double) { ++a; });
    s.tween(&ownerA, "t", {}, {1, 1}, 0.2, [&](Vec2) { ++a; }, {});
    s.invoke(&ownerB, "call", 0.1, [&] { ++b; });
    s.cancelAll(&ownerA);
    runSeconds(s, 0.5);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(Scheduler, RepeatingCallKeepsItsRhythm) {
    Scheduler s;
    int count = 0;
    s.invokeRepeating(&ownerA, "tick", 0.0, 0.1, [&] { ++count; });
    runSeconds(s, 1.0);
    // Runs are due at 0, 0.1 and so on up to 0.9 s, which makes ten. The one at 1.0 s lies on the
    // edge of the period and may or may not be reached through rounding.
    EXPECT_GE(count, 10);
    EXPECT_LE(count, 11);
    s.cancelInvoke(&ownerA, "tick");
    EXPECT_FALSE(s.isInvoking(&ownerA, "tick"));
}

TEST(Scheduler, NextDueInReportsEarliestCallOrTweenEnd) {
    Scheduler s;
    EXPECT_FALSE(s.nextDueIn().has_value());
    s.invoke(&ownerA, "x", 2.0, [] {});
    s.tween(&ownerA, "t", {}, {1, 0}, 0.5, {}, {});
    ASSERT_TRUE(s.nextDueIn().has_value());
    // The clock has not moved, so the tween's full 0.5 s remains and wins over the call due in 2.0
    // s.
    EXPECT_NEAR(*s.nextDueIn(), 0.5, 1e-9);
}
