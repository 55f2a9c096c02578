/*
 * Plays the device in memory: a virtual clock steps the scheduler, and scene objects live in two
 * trees, one replaced at each scene load and one that outlasts it. Lookups try the scene tree
 * first, then the kept tree, and findObject() creates what neither holds. Downloads and captures
 * answer through the scheduler, so their callbacks run only once the clock is stepped. With the
 * same seed and the same order of calls, random draws repeat.
 */
#include "platform/headless/HeadlessEngine.h"

#include <algorithm>
#include <cmath>

namespace ludo::platform {

// --- MemoryPreferences

bool MemoryPreferences::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::int32_t MemoryPreferences::getInt(std::string_view key, std::int32_t fallback) const {
    auto it = values_.find(key);
    // A key that holds a string reads as absent here, so the caller gets the fallback and not a
    // converted number.
    return it != values_.end() && it->second.isInt ? it->second.number : fallback;
}

std::string MemoryPreferences::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.isInt ? it->second.text : std::string(fallback);
}

void MemoryPreferences::setInt(std::string_view key, std::int32_t value) {
    // The whole entry is replaced, so a string stored under this key before is gone.
    values_[std::string(key)] = Value{true, value, {}};
}

void MemoryPreferences::setString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = Value{false, 0, std::string(value)};
}

void MemoryPreferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
}

// --- SeededRandom

int SeededRandom::range(int minInclusive, int maxExclusive) {
    // An empty or reversed range draws nothing from the engine, so it does not shift later draws;
    // the distribution needs its lower bound no greater than its upper.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
}

float SeededRandom::rangeFloat(float minInclusive, float maxInclusive) {
    // Written as a negation so that a NaN bound also ends here.
    if (!(maxInclusive > minInclusive)) {
        return minInclusive;
    }
    // 24 random bits give every float step in [0, 1] an equal chance, both ends included.
    const auto bits = static_cast<float>(engine_() >> 40U);
    // The divisor is the largest 24-bit value, 16777215, so that draw gives exactly 1 and zero
    // gives exactly 0.
    const float unit = bits / static_cast<float>((1U << 24U) - 1U);
    return minInclusive + (maxInclusive - minInclusive) * unit;
}

// --- VirtualClock

VirtualClock::VirtualClock(double frameSeconds)
    : scheduler_(std::make_shared<Scheduler>()),
      frame_(frameSeconds > 0 ? frameSeconds : 1.0 / 60.0) {}

void VirtualClock::advance(double seconds) {
    // Part of a frame counts as a whole one: 0.02 s at 60 frames a second is 1.2 frames, so two
    // run. The small subtraction keeps a rounding error just above a whole number from adding a
    // frame.
    const auto frames = static_cast<long long>(std::ceil(seconds / frame_ - 1e-9));
    for (long long i = 0; i < frames; ++i) {
        scheduler_->advance(frame_);
    }
}

double VirtualClock::jumpToNextDue(double maxStep) {
    const double scale = scheduler_->timeScale();
    double step = frame_;
    // Dividing by the time scale turns the wait into wall seconds: 0.4 due at scale 2 is a step of
    // 0.2. With nothing due, or time stopped, one plain frame runs.
    if (auto due = scheduler_->nextDueIn(); due && scale > 0) {
        // Never less than a frame: something due "now" every frame (a poll that re-arms itself
        // with no delay) must still let time pass, as it does on a phone.
        step = std::clamp(*due / scale, frame_, std::max(maxStep, frame_));
    }
    scheduler_->advance(step);
    return step;
}

bool VirtualClock::runUntil(const std::function<bool()>& done, double maxSeconds, bool jump) {
    double elapsed = 0;
    while (!done()) {
        // Checked after `done`, so a condition that already holds succeeds even with no time
        // allowed, and the state after the last step is still looked at. A jump may overshoot the
        // limit.
        if (elapsed >= maxSeconds) {
            return false;
        }
        elapsed += jump ? jumpToNextDue() : (scheduler_->advance(frame_), frame_);
    }
    return true;
}

// --- HeadlessEngine

HeadlessEngine::HeadlessEngine(Options options)
    : HeadlessEngine(options, std::make_shared<VirtualClock>()) {}

// The roots receive *this while the engine is still being built; that works because the node
// constructor only stores the reference.
HeadlessEngine::HeadlessEngine(Options options, std::shared_ptr<VirtualClock> clock)
    : options_(options),
      clock_(std::move(clock)),
      random_(options.seed),
      sceneRoot_(std::make_unique<HeadlessUiObject>(*this, "", nullptr)),
      keptRoot_(std::make_unique<HeadlessUiObject>(*this, "", nullptr)) {
    log_.setCapture(true);
}

HeadlessEngine::~HeadlessEngine() = default;

void HeadlessEngine::loadSceneObjects(const std::string& sceneName) {
    sceneName_ = sceneName;
    auto old = std::move(sceneRoot_);
    sceneRoot_ = std::make_unique<HeadlessUiObject>(*this, "", nullptr);
    // Runs before `old` frees the nodes: it cancels the calls scheduled under each one, such as
    // animation ends that hold a raw pointer to their node. The new root is already in place by
    // then.
    old->destroy();
}

// Takes one path segment per turn and stops at the first missing one. An empty path never leaves
// the root, which is reported as nothing found.
HeadlessUiObject* HeadlessEngine::existing(HeadlessUiObject& root, std::string_view path) const {
    HeadlessUiObject* at = &root;
    while (at != nullptr && !path.empty()) {
        const auto slash = path.find('/');
        at = at->findChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == &root ? nullptr : at;
}

HeadlessUiObject& HeadlessEngine::create(HeadlessUiObject& root, std::string_view path) {
    return static_cast<HeadlessUiObject&>(*root.child(path));
}

UiObject* HeadlessEngine::findObject(std::string_view path) {
    if (path.empty()) {
        return nullptr;
    }
    if (HeadlessUiObject* found = existing(*sceneRoot_, path)) {
        return found;
    }
    // The kept tree must be tried before creating, or a new blank node in the scene would hide the
    // kept object of that path.
    if (HeadlessUiObject* kept = existing(*keptRoot_, path)) {
        return kept;
    }
    return &create(*sceneRoot_, path);
}

// The same search order as findObject(), but a miss gives nullptr and leaves the trees unchanged.
UiObject* HeadlessEngine::peekObject(std::string_view path) {
    if (path.empty()) {
        return nullptr;
    }
    if (HeadlessUiObject* found = existing(*sceneRoot_, path)) {
        return found;
    }
    return existing(*keptRoot_, path);
}

HeadlessUiObject& HeadlessEngine::object(std::string_view path) {
    return static_cast<HeadlessUiObject&>(*find(path));
}

void HeadlessEngine::keepAcrossScenes(UiObject& object) {
    auto& headless = static_cast<HeadlessUiObject&>(object);
    auto* parent = static_cast<HeadlessUiObject*>(headless.parent());
    // A root has no parent to be taken from, and an object directly under the kept root is already
    // there.
    if (parent == nullptr || parent == keptRoot_.get()) {
        return;
    }
    // The object moves with its whole subtree to the top of the kept tree, so its path shrinks to
    // its name: "Canvas/Music" becomes "Music".
    if (auto owned = parent->release(headless)) {
        keptRoot_->adopt(std::move(owned));
    }
}

UiObject* HeadlessEngine::instantiate(UiObject& templateObject, UiObject& parent,
                                      const std::string& name) {
    auto& target = static_cast<HeadlessUiObject&>(parent);
    auto copy = std::make_unique<HeadlessUiObject>(*this, name, &target);
    // Filled before it is adopted: if the template is also the parent, the copy must not turn up
    // among the children being copied.
    copy->copyFrom(static_cast<HeadlessUiObject&>(templateObject));
    return &target.adopt(std::move(copy));
}

std::int64_t HeadlessEngine::localTicks() const {
    const double seconds = clock_->scheduler().unscaledTime();
    // A tick is 100 ns, so half a second adds 5000000 ticks.
    return options_.startTicks + static_cast<std::int64_t>(std::llround(seconds * 1e7));
}

double HeadlessEngine::animationSeconds(const std::string& state) const {
    auto it = animationLengths_.find(state);
    return it == animationLengths_.end() ? options_.animationSeconds : it->second;
}

void HeadlessEngine::downloadPicture(const std::string& url, PictureCallback done) {
    // Results never arrive inside the call that asked.
    auto failed = failedDownloads_.find(url);
    // The outcome is fixed at the time of the call; a failure registered later does not touch this
    // download. An empty error text counts as success.
    std::string error = failed == failedDownloads_.end() ? std::string{} : failed->second;
    scheduler().invoke(this, "Download", 0, [url, error, done = std::move(done)]() {
        if (error.empty()) {
            done(Picture{url}, {});
        } else {
            done(std::nullopt, error);
        }
    });
}

std::optional<std::string> HeadlessEngine::saveDocument(const std::string& fileName,
                                                        const std::string& text) {
    // Saving under the same name replaces the earlier text. The returned path is only a label, as
    // nothing is written to disk.
    documents_[fileName] = text;
    return "headless-documents/" + fileName;
}

void HeadlessEngine::captureScreen(CaptureCallback done) {
    // Counted when asked for, not when delivered, so the first path ends in 1 and two requests in
    // one frame get different names.
    ++captures_;
    const std::string path = "headless-capture-" + std::to_string(captures_) + ".png";
    scheduler().invoke(this, "Capture", 0, [path, done = std::move(done)]() { done(path); });
}

}  // namespace ludo::platform
