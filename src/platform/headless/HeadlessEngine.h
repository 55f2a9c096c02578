#pragma once
// The engine for tests and the simulator: virtual time, in-memory scene objects and preferences,
// seeded random numbers, and a record of everything the game asked of the device.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/headless/HeadlessUiObject.h"

namespace ludo::platform {

class MemoryPreferences final : public Preferences {
public:
    bool has(std::string_view key) const override;
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override { values_.clear(); }
    void save() override { ++saves_; }
    int saveCount() const { return saves_; }

private:
    // Ints and strings share one namespace, as on the devices: a key holds one or the other.
    struct Value {
        bool isInt = false;
        std::int32_t number = 0;
        std::string text;
    };
    std::map<std::string, Value, std::less<>> values_;
    int saves_ = 0;
};

class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    int range(int minInclusive, int maxExclusive) override;
    float rangeFloat(float minInclusive, float maxInclusive) override;
    float value() override { return rangeFloat(0.0F, 1.0F); }

private:
    std::mt19937_64 engine_;
};

// Drives a scheduler in virtual time. Several phones may share one clock.
class VirtualClock {
public:
    explicit VirtualClock(double frameSeconds = 1.0 / 60.0);
    Scheduler& scheduler() { return *scheduler_; }
    std::shared_ptr<Scheduler> shared() const { return scheduler_; }
    double frameSeconds() const { return frame_; }

    // Steps whole frames until `seconds` of wall time have passed.
    void advance(double seconds);
    // Runs one frame that ends when the next call or tween falls due: at least one frame, at most
    // `maxStep`. Returns the wall seconds stepped.
    double jumpToNextDue(double maxStep = 0.25);
    // Steps (jumping) until `done` holds or `maxSeconds` of wall time passed; true if it held.
    bool runUntil(const std::function<bool()>& done, double maxSeconds, bool jump = true);

private:
    std::shared_ptr<Scheduler> scheduler_;
    double frame_;
};

class HeadlessEngine final : public Engine {
public:
    struct Options {
        std::uint64_t seed = 1;
        // Local wall time at virtual time 0, as ticks: 2026-01-01 12:00:00 by default.
        std::int64_t startTicks = 639028656000000000LL;
        double animationSeconds = 0.5;
    };

    // Its own clock.
    explicit HeadlessEngine(Options options);
    HeadlessEngine() : HeadlessEngine(Options{}) {}
    // A clock shared with other phones.
    HeadlessEngine(Options options, std::shared_ptr<VirtualClock> clock);
    ~HeadlessEngine() override;

    VirtualClock& clock() { return *clock_; }
    Scheduler& scheduler() override { return clock_->scheduler(); }
    Log& log() override { return log_; }
    Preferences& preferences() override {
        return stored_ ? *stored_ : static_cast<Preferences&>(preferences_);
    }
    // Keeps the preferences somewhere else from now on (a file, so a phone remembers its player).
    void usePreferences(std::unique_ptr<Preferences> preferences) {
        stored_ = std::move(preferences);
    }
    MemoryPreferences& memoryPreferences() { return preferences_; }
    Random& random() override { return random_; }

    void loadSceneObjects(const std::string& sceneName) override;
    std::string sceneName() const override { return sceneName_; }
    void keepAcrossScenes(UiObject& object) override;
    UiObject* instantiate(UiObject& templateObject, UiObject& parent,
                          const std::string& name) override;
    // The object at a path, made if missing (what a scene lookup sees).
    HeadlessUiObject& object(std::string_view path);

    std::int64_t localTicks() const override;
    void setLocalTicksAtStart(std::int64_t ticks) { options_.startTicks = ticks; }

    void playSound(std::string_view sound) override {
        sounds_.emplace_back(sound);
        // Looked up first: step sounds play on every hop, and a repeat costs no allocation.
        if (playing_.find(sound) == playing_.end()) {
            playing_.emplace(sound);
        }
    }
    void stopSound(std::string_view sound) override {
        if (const auto it = playing_.find(sound); it != playing_.end()) {
            playing_.erase(it);
            stoppedSounds_.emplace_back(sound);
        }
    }
    void setMasterVolume(float volume) override { volume_ = volume; }
    float masterVolume() const override { return volume_; }
    void vibrate() override { ++vibrations_; }
    void downloadPicture(const std::string& url, PictureCallback done) override;
    bool isInternetReachable() const override { return reachable_; }
    void openUrl(const std::string& url) override { openedUrls_.push_back(url); }
    void quit() override { quitRequested_ = true; }
    void captureScreen(CaptureCallback done) override;
    std::optional<std::string> saveDocument(const std::string& fileName,
                                            const std::string& text) override;
    void setKeepScreenAwake(bool awake) override { keepAwake_ = awake; }
    // Tests and the simulator see the game's English texts.
    std::string translate(std::string_view, std::string_view sourceText) const override {
        return std::string(sourceText);
    }

    // --- what tests set and read
    void setPaused(bool paused) { notifyPause(paused); }
    // The player closes the window; true when it closes.
    bool requestClose() { return closeAllowed(); }
    void setInternetReachable(bool reachable) { reachable_ = reachable; }
    void setAnimationSeconds(const std::string& state, double seconds) {
        animationLengths_[state] = seconds;
    }
    double animationSeconds(const std::string& state) const;
    // A download of `url` fails with `error`.
    void failDownload(const std::string& url, std::string error) {
        failedDownloads_[url] = std::move(error);
    }
    const std::vector<std::string>& sounds() const { return sounds_; }
    // A played sound counts as playing until it is stopped (headless sounds have no length).
    bool soundPlaying(std::string_view sound) const {
        return playing_.find(sound) != playing_.end();
    }
    const std::vector<std::string>& stoppedSounds() const { return stoppedSounds_; }
    int vibrations() const { return vibrations_; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    bool quitRequested() const { return quitRequested_; }
    bool keepScreenAwake() const { return keepAwake_; }
    int captures() const { return captures_; }
    // The documents saved, by file name (a headless phone keeps them in memory).
    const std::map<std::string, std::string>& documents() const { return documents_; }

protected:
    UiObject* findObject(std::string_view path) override;
    UiObject* peekObject(std::string_view path) override;

private:
    HeadlessUiObject* existing(HeadlessUiObject& root, std::string_view path) const;
    HeadlessUiObject& create(HeadlessUiObject& root, std::string_view path);

    Options options_;
    std::shared_ptr<VirtualClock> clock_;
    Log log_;
    MemoryPreferences preferences_;
    std::unique_ptr<Preferences> stored_;
    SeededRandom random_;
    std::unique_ptr<HeadlessUiObject> sceneRoot_;
    std::unique_ptr<HeadlessUiObject> keptRoot_;
    std::string sceneName_;
    std::map<std::string, double> animationLengths_;
    std::map<std::string, std::string> failedDownloads_;
    std::vector<std::string> sounds_;
    std::set<std::string, std::less<>> playing_;
    std::vector<std::string> stoppedSounds_;
    std::vector<std::string> openedUrls_;
    float volume_ = 1;
    int vibrations_ = 0;
    int captures_ = 0;
    std::map<std::string, std::string> documents_;
    bool reachable_ = true;
    bool quitRequested_ = false;
    bool keepAwake_ = false;

    friend class HeadlessUiObject;
};

}  // namespace ludo::platform
