#pragma once
// The game's one clock: per-frame updates, delayed calls named by owner and operation, timed tasks
// and value tweens. Everything runs on the thread that calls advance(). Within one frame, callbacks
// run in the order they fell due; ties in the order they were scheduled. A callback may schedule or
// cancel anything, itself included. Work scheduled while a frame runs and already due waits for the
// next frame, so a zero-delay loop can never starve the frame.

#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Types.h"

namespace ludo::platform {

class Scheduler {
public:
    using Callback = std::function<void()>;
    using FrameUpdate = std::function<void(double deltaSeconds)>;
    // One step of a timed task: returns the seconds to wait before the next step, or nothing when
    // done.
    using TaskStep = std::function<std::optional<double>()>;
    using TweenUpdate = std::function<void(Vec2)>;

    // Context hooks let several phones share one clock: each entry remembers the context current
    // when it was scheduled, and runs inside it.
    struct ContextHooks {
        std::function<void*()> capture;
        std::function<void(void* context, const Callback& run)> runInside;
    };

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void setContextHooks(ContextHooks hooks);

    // Scaled game time in seconds since the scheduler was made.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double timeScale() const { return timeScale_; }
    // Negative or non-finite scales are refused (kept as they were).
    bool setTimeScale(double scale);
    std::uint64_t frameCount() const { return frames_; }

    void addFrameUpdate(Owner owner, FrameUpdate update);
    void removeFrameUpdates(Owner owner);

    // Delayed call: `operation` runs once after `delaySeconds` of scaled time.
    void invoke(Owner owner, std::string operation, double delaySeconds, Callback callback);
    // Repeats every `intervalSeconds` after the first delay until cancelled.
    void invokeRepeating(Owner owner, std::string operation, double delaySeconds,
                         double intervalSeconds, Callback callback);
    void cancelInvoke(Owner owner, std::string_view operation);
    bool isInvoking(Owner owner, std::string_view operation) const;

    // Timed task: the first step runs at once; each step says how long to wait for the next.
    void startTask(Owner owner, std::string name, TaskStep step);
    void stopTask(Owner owner, std::string_view name) { cancelInvoke(owner, name); }
    bool isTaskRunning(Owner owner, std::string_view name) const { return isInvoking(owner, name); }

    // Linear tween of a 2-D value; the last update gives exactly `to`, then `done` runs.
    void tween(Owner owner, std::string name, Vec2 from, Vec2 to, double durationSeconds,
               TweenUpdate update, Callback done);
    void cancelTween(Owner owner, std::string_view name);
    bool isTweening(Owner owner, std::string_view name) const;

    // Removes everything the owner scheduled: frame updates, calls, tasks and tweens.
    void cancelAll(Owner owner);

    // Runs one frame of `realDeltaSeconds` wall time (scaled by the time scale).
    void advance(double realDeltaSeconds);
    // Scaled seconds until the earliest delayed call or tween end; nothing when none is pending.
    std::optional<double> nextDueIn() const;
    std::size_t pendingCount() const { return live_; }

private:
    enum class Kind { Call, Repeating };
    struct Entry {
        Owner owner = nullptr;
        std::string operation;
        Kind kind = Kind::Call;
        double interval = 0;
        Callback callback;
        void* context = nullptr;
    };
    struct Due {
        double at;
        std::uint64_t seq;
        bool operator>(const Due& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    struct Update {
        Owner owner;
        FrameUpdate update;
        void* context;
        bool removed = false;
    };
    struct Tween {
        Owner owner;
        std::string name;
        Vec2 from, to;
        double start, duration;
        TweenUpdate update;
        Callback done;
        void* context;
        std::uint64_t seq;
        bool removed = false;
    };

    std::uint64_t schedule(Entry entry, double at);
    void runDueCalls(std::uint64_t seqLimit);
    void runFrameUpdates(double delta);
    void runTweens();
    void run(void* context, const Callback& callback);
    void* captureContext() const;

    double time_ = 0;
    double unscaledTime_ = 0;
    double timeScale_ = 1;
    std::uint64_t frames_ = 0;
    std::uint64_t nextSeq_ = 1;
    std::size_t live_ = 0;
    ContextHooks hooks_;

    struct NameKey {
        Owner owner;
        std::string operation;
        bool operator==(const NameKey&) const = default;
    };
    struct NameKeyHash {
        std::size_t operator()(const NameKey& k) const noexcept;
    };
    void countName(const Entry& entry, int delta);
    void eraseEntry(std::unordered_map<std::uint64_t, Entry>::iterator it);

    std::priority_queue<Due, std::vector<Due>, std::greater<>> queue_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    // Live calls per owner+operation, so isInvoking is cheap and cancelling a name that has
    // nothing pending costs nothing.
    std::unordered_map<NameKey, std::size_t, NameKeyHash> nameCounts_;
    std::vector<Update> updates_;
    std::vector<Tween> tweens_;
};

}  // namespace ludo::platform
