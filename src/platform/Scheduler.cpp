/*
 * Runs timed work from advance(), which moves the clock first and then runs frame updates, tweens
 * and due calls in that order. A delayed call lives in two places joined by its sequence number:
 * the queue orders it by due time, and the map holds its data. Cancelling removes only the map
 * entry, and the queue's leftover is dropped when it surfaces. Frame updates and tweens are
 * instead marked removed and swept after their pass, so callbacks can cancel them while the loops
 * run.
 */
#include "platform/Scheduler.h"

#include <cmath>
#include <memory>
#include <utility>

namespace ludo::platform {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

std::size_t Scheduler::NameKeyHash::operator()(const NameKey& k) const noexcept {
    // Equal keys must hash alike, so this uses just the two fields that equality compares; a
    // collision costs time, not correctness.
    return std::hash<const void*>{}(k.owner) ^ (std::hash<std::string>{}(k.operation) * 31U);
}

void Scheduler::setContextHooks(ContextHooks hooks) {
    hooks_ = std::move(hooks);
}

bool Scheduler::setTimeScale(double scale) {
    // Zero is accepted: it freezes scaled time while unscaled time goes on.
    if (!std::isfinite(scale) || scale < 0) {
        return false;
    }
    timeScale_ = scale;
    return true;
}

void* Scheduler::captureContext() const {
    return hooks_.capture ? hooks_.capture() : nullptr;
}

void Scheduler::run(void* context, const Callback& callback) {
    // With a hook installed, the hook itself has to call the callback; nothing else here does.
    if (hooks_.runInside) {
        hooks_.runInside(context, callback);
    } else {
        callback();
    }
}

void Scheduler::addFrameUpdate(Owner owner, FrameUpdate update) {
    updates_.push_back(Update{owner, std::move(update), captureContext()});
}

void Scheduler::removeFrameUpdates(Owner owner) {
    for (auto& u : updates_) {
        if (u.owner == owner) {
            // Marked rather than erased, since this may be called from inside the loop in
            // runFrameUpdates, which walks the vector by index.
            u.removed = true;
        }
    }
}

// Must be paired with each insertion into and removal from entries_. A name is erased when its
// count reaches zero, so isInvoking need only test whether the key is present.
void Scheduler::countName(const Entry& entry, int delta) {
    NameKey key{entry.owner, entry.operation};
    if (delta > 0) {
        ++nameCounts_[key];
        ++live_;
        return;
    }
    auto it = nameCounts_.find(key);
    if (it != nameCounts_.end() && --it->second == 0) {
        nameCounts_.erase(it);
    }
    --live_;
}

std::uint64_t Scheduler::schedule(Entry entry, double at) {
    const std::uint64_t seq = nextSeq_++;
    entry.context = captureContext();
    // Has to come before the move below, which takes the operation name out of the entry.
    countName(entry, +1);
    entries_.emplace(seq, std::move(entry));
    queue_.push(Due{at, seq});
    return seq;
}

void Scheduler::eraseEntry(std::unordered_map<std::uint64_t, Entry>::iterator it) {
    countName(it->second, -1);
    entries_.erase(it);
}

void Scheduler::invoke(Owner owner, std::string operation, double delaySeconds, Callback callback) {
    // Negative, NaN and infinite delays all become zero, which means due at the current time, not
    // run inside this call.
    const double delay = std::isfinite(delaySeconds) && delaySeconds > 0 ? delaySeconds : 0;
    schedule(Entry{owner, std::move(operation), Kind::Call, 0, std::move(callback), nullptr},
             time_ + delay);
}

void Scheduler::invokeRepeating(Owner owner, std::string operation, double delaySeconds,
                                double intervalSeconds, Callback callback) {
    const double delay = std::isfinite(delaySeconds) && delaySeconds > 0 ? delaySeconds : 0;
    // A zero interval would make a call that is always due; one frame's worth is the floor.
    const double interval =
        std::isfinite(intervalSeconds) && intervalSeconds > 1e-6 ? intervalSeconds : 1e-6;
    schedule(
        Entry{owner, std::move(operation), Kind::Repeating, interval, std::move(callback), nullptr},
        time_ + delay);
}

// Removes all calls under the name, not just the first. A task and a delayed call sharing owner
// and name are cancelled together.
void Scheduler::cancelInvoke(Owner owner, std::string_view operation) {
    NameKey key{owner, std::string(operation)};
    if (nameCounts_.find(key) == nameCounts_.end()) {
        return;
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Taken before the erase, which invalidates the iterator to the erased entry but leaves
        // the others valid.
        auto next = std::next(it);
        if (it->second.owner == owner && it->second.operation == operation) {
            eraseEntry(it);
        }
        it = next;
    }
}

bool Scheduler::isInvoking(Owner owner, std::string_view operation) const {
    return nameCounts_.find(NameKey{owner, std::string(operation)}) != nameCounts_.end();
}

void Scheduler::startTask(Owner owner, std::string name, TaskStep step) {
    // The task keeps its step alive between waits; each wait is a named delayed call, so
    // stopping the task is cancelling that name.
    auto shared = std::make_shared<TaskStep>(std::move(step));
    auto runStep = std::make_shared<std::function<void()>>();
    // A strong capture would make the function own itself and never be freed. The lock below
    // succeeds during a step because the running call's callback still holds a strong reference.
    std::weak_ptr<std::function<void()>> weakRun = runStep;
    *runStep = [this, owner, name, shared, weakRun]() {
        std::optional<double> wait = (*shared)();
        if (!wait) {
            return;
        }
        if (auto self = weakRun.lock()) {
            invoke(owner, name, *wait, [self]() { (*self)(); });
        }
    };
    // The first step runs now; the pending call holds the only strong reference afterwards.
    std::optional<double> wait = (*shared)();
    if (wait) {
        invoke(owner, name, *wait, [runStep]() { (*runStep)(); });
    }
}

// Only records the tween; the first update comes from the next runTweens pass. A tween already
// running under the same name is not replaced, and cancelTween would mark both.
void Scheduler::tween(Owner owner, std::string name, Vec2 from, Vec2 to, double durationSeconds,
                      TweenUpdate update, Callback done) {
    const double duration =
        std::isfinite(durationSeconds) && durationSeconds > 0 ? durationSeconds : 0;
    tweens_.push_back(Tween{owner, std::move(name), from, to, time_, duration, std::move(update),
                            std::move(done), captureContext(), nextSeq_++});
}

void Scheduler::cancelTween(Owner owner, std::string_view name) {
    for (auto& t : tweens_) {
        if (t.owner == owner && t.name == name) {
            t.removed = true;
        }
    }
}

bool Scheduler::isTweening(Owner owner, std::string_view name) const {
    for (const auto& t : tweens_) {
        if (!t.removed && t.owner == owner && t.name == name) {
            return true;
        }
    }
    return false;
}

// Works from inside the owner's own callback too, because runDueCalls has already moved the
// running entry out of the map.
void Scheduler::cancelAll(Owner owner) {
    removeFrameUpdates(owner);
    for (auto& t : tweens_) {
        if (t.owner == owner) {
            t.removed = true;
        }
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto next = std::next(it);
        if (it->second.owner == owner) {
            eraseEntry(it);
        }
        it = next;
    }
}

void Scheduler::advance(double realDeltaSeconds) {
    const double real =
        std::isfinite(realDeltaSeconds) && realDeltaSeconds > 0 ? realDeltaSeconds : 0;
    // With a scale of 2, a real 0.1 s frame moves time_ by 0.2 and unscaledTime_ by 0.1; frame
    // updates receive the 0.2.
    const double delta = real * timeScale_;
    unscaledTime_ += real;
    time_ += delta;
    ++frames_;
    // Taken before any callback runs, so calls scheduled during this frame get numbers at or above
    // the limit and wait.
    const std::uint64_t seqLimit = nextSeq_;
    runFrameUpdates(delta);
    runTweens();
    runDueCalls(seqLimit);
}

void Scheduler::runFrameUpdates(double delta) {
    // Updates added during this loop start next frame; removed ones are swept afterwards.
    const std::size_t count = updates_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (updates_[i].removed) {
            continue;
        }
        FrameUpdate update = updates_[i].update;  // the vector may grow while it runs
        run(updates_[i].context, [&update, delta]() { update(delta); });
    }
    std::erase_if(updates_, [](const Update& u) { return u.removed; });
}

void Scheduler::runTweens() {
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (tweens_[i].removed) {
            continue;
        }
        const double elapsed = time_ - tweens_[i].start;
        const bool finished = elapsed >= tweens_[i].duration;
        // A tween started at 1.0 lasting 2.0 is a quarter done at 1.5, so a coordinate going from
        // 0 to 8 is at 2. A zero duration always counts as finished, so the division never sees
        // it.
        const Vec2 value =
            finished ? tweens_[i].to
                     : tweens_[i].from + (tweens_[i].to - tweens_[i].from) *
                                             static_cast<float>(elapsed / tweens_[i].duration);
        TweenUpdate update = tweens_[i].update;
        Callback done = finished ? tweens_[i].done : Callback{};
        if (finished) {
            // Marked before the callbacks run, so isTweening no longer reports this tween and
            // `done` can start another under the same name.
            tweens_[i].removed = true;
        }
        void* context = tweens_[i].context;
        run(context, [&]() {
            if (update) {
                update(value);
            }
            if (done) {
                done();
            }
        });
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.removed; });
}

void Scheduler::runDueCalls(std::uint64_t seqLimit) {
    std::vector<Due> later;  // due now but scheduled during this frame
    while (!queue_.empty() && queue_.top().at <= time_) {
        const Due due = queue_.top();
        queue_.pop();
        auto it = entries_.find(due.seq);
        if (it == entries_.end()) {
            continue;  // cancelled
        }
        if (due.seq >= seqLimit) {
            // Held aside until the loop ends; pushed back at once, it would be popped again in
            // this same frame.
            later.push_back(due);
            continue;
        }
        // Taken off the books before it runs, so a one-time call sees isInvoking false for itself
        // and may schedule its own name again.
        countName(it->second, -1);
        Entry entry = std::move(it->second);
        entries_.erase(it);
        // The next round is registered before the callback runs, so cancelInvoke from inside the
        // callback finds it and stops the repetition. It keeps the context of the first scheduling
        // instead of capturing a new one.
        if (entry.kind == Kind::Repeating) {
            Entry again{entry.owner,    entry.operation, Kind::Repeating,
                        entry.interval, entry.callback,  nullptr};
            const std::uint64_t seq = nextSeq_++;
            again.context = entry.context;
            countName(again, +1);
            entries_.emplace(seq, std::move(again));
            // Counts from the due time, not the current time, so late frames cause no drift: due
            // at 5.0 with interval 1 and run at 5.3, it is next due at 6.0. After a long frame it
            // catches up one run per frame.
            later.push_back(Due{due.at + entry.interval, seq});
        }
        run(entry.context, entry.callback);
    }
    for (const Due& d : later) {
        queue_.push(d);
    }
}

// At time 10, with a call due at 12.5 and a tween ending at 11, the answer is 1. Overdue work
// gives 0, and frame updates are not considered.
std::optional<double> Scheduler::nextDueIn() const {
    std::optional<double> best;
    auto consider = [&](double at) {
        const double in = at > time_ ? at - time_ : 0;
        if (!best || in < *best) {
            best = in;
        }
    };
    // Cancelled calls may still sit at the top of the queue; they only make the answer early.
    if (!queue_.empty()) {
        consider(queue_.top().at);
    }
    for (const auto& t : tweens_) {
        if (!t.removed) {
            consider(t.start + t.duration);
        }
    }
    return best;
}

}  // namespace ludo::platform
