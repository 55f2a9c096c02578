// The gate in front of password hashing: a bounded number run, a bounded number wait, the rest
// are turned away at once instead of holding a worker thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "server/backend/PasswordGate.h"

namespace ludo::server {
namespace {

// Polls every millisecond for up to 5 s. The condition is tested before the deadline, so one that
// already holds costs no wait.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(PasswordGate, WithNoRoomToWaitASecondCheckIsTurnedAwayUntilTheFirstEnds) {
    // One may run and none may wait, so the second turn must be refused at once; blocking would
    // hang this single thread.
    PasswordGate gate(1, 0);
    {
        PasswordGate::Turn first(gate);
        ASSERT_TRUE(first);
        PasswordGate::Turn second(gate);
        EXPECT_FALSE(second);
    }
    PasswordGate::Turn later(gate);
    EXPECT_TRUE(later) << "a refused turn must not keep a place";
}

TEST(PasswordGate, AWaitingCheckRunsWhenATurnEndsAndOnlyThatManyMayWait) {
    PasswordGate gate(1, 1);
    std::atomic<bool> waiterRan{false};
    // Declared outside the block so that it can be joined after the running turn has ended.
    std::thread waiter;
    {
        PasswordGate::Turn running(gate);
        ASSERT_TRUE(running);
        waiter = std::thread([&] {
            PasswordGate::Turn turn(gate);
            waiterRan = static_cast<bool>(turn);
        });
        // Without this wait, overflow could take the one waiting place itself and block forever,
        // since this thread holds the running turn.
        ASSERT_TRUE(eventually([&] { return gate.waiting() == 1; }));
        PasswordGate::Turn overflow(gate);
        EXPECT_FALSE(overflow) << "one may wait, the next is refused";
        EXPECT_FALSE(waiterRan);
    }
    waiter.join();
    EXPECT_TRUE(waiterRan);
    EXPECT_EQ(gate.waiting(), 0u);
}

}  // namespace
}  // namespace ludo::server
