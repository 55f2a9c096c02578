/*
 * Counts running hashes and waiting callers under one mutex, so that a Turn either holds a slot
 * for its whole lifetime or reports that it took none.
 */
#include "PasswordGate.h"

#include <algorithm>

namespace ludo::server {

PasswordGate::PasswordGate(std::size_t running, std::size_t waiting)
    : maxRunning_(std::max<std::size_t>(1, running)), maxWaiting_(waiting) {}

bool PasswordGate::enter() {
    std::unique_lock lock(mutex_);
    if (running_ >= maxRunning_) {
        if (waiting_ >= maxWaiting_) {
            return false;
        }
        ++waiting_;
        // The predicate covers spurious wakeups and a newcomer that takes the freed slot before
        // the woken thread does.
        turnFree_.wait(lock, [this] { return running_ < maxRunning_; });
        --waiting_;
    }
    ++running_;
    return true;
}

void PasswordGate::leave() {
    {
        std::lock_guard lock(mutex_);
        --running_;
    }
    turnFree_.notify_one();
}

std::size_t PasswordGate::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

PasswordGate::Turn::Turn(PasswordGate& gate) : gate_(gate), taken_(gate.enter()) {}

PasswordGate::Turn::~Turn() {
    // A refused Turn never raised running_, so it must not lower it.
    if (taken_) {
        gate_.leave();
    }
}

}  // namespace ludo::server
