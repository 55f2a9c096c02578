#pragma once
// The game engine as the game code reaches it. One implementation per engine: headless (tests,
// simulator) and Qt (the window). Everything here runs on the engine's main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"
#include "platform/Types.h"
#include "platform/UiObject.h"

namespace ludo::platform {

class Engine {
public:
    using PauseListener = std::function<void(bool paused)>;
    using PictureCallback = std::function<void(std::optional<Picture> picture, std::string error)>;
    using CaptureCallback = std::function<void(std::optional<std::string> imagePath)>;

    virtual ~Engine() = default;

    virtual Scheduler& scheduler() = 0;
    virtual Log& log() = 0;
    virtual Preferences& preferences() = 0;
    virtual Random& random() = 0;

    // --- scenes and objects
    // Replaces the scene's object tree with the named scene's; objects kept across scenes stay.
    virtual void loadSceneObjects(const std::string& sceneName) = 0;
    virtual std::string sceneName() const = 0;
    // Finds an object by path, in the scene first, then among objects kept across scenes.
    // Every path asked for is remembered (see lookedUpPaths), found or not.
    UiObject* find(std::string_view path);
    // Finds an object without making one and without remembering the path (what a script or a
    // test driver asks: "is it there yet?").
    UiObject* findExisting(std::string_view path) { return peekObject(path); }
    // Keeps an object (and its children) alive across scene loads.
    virtual void keepAcrossScenes(UiObject& object) = 0;
    // Creates a copy of a template object as the last child of `parent`, named `name`.
    virtual UiObject* instantiate(UiObject& templateObject, UiObject& parent,
                                  const std::string& name) = 0;
    const std::set<std::string>& lookedUpPaths() const { return lookedUp_; }

    // --- time
    // Local wall time as a tick count (100 ns since 0001-01-01).
    virtual std::int64_t localTicks() const = 0;

    // --- device
    virtual void playSound(std::string_view sound) = 0;
    // Stops every playing instance of a sound; nothing happens when it is not playing.
    virtual void stopSound(std::string_view sound) = 0;
    virtual void setMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;
    virtual void vibrate() = 0;
    virtual void downloadPicture(const std::string& url, PictureCallback done) = 0;
    virtual bool isInternetReachable() const = 0;
    virtual void openUrl(const std::string& url) = 0;
    virtual void quit() = 0;
    virtual void captureScreen(CaptureCallback done) = 0;
    // Keeps a text the player asked to save (a match's dice proof) among his documents; where it
    // went, or nothing when it could not be written. `fileName` is a plain name, no folders.
    virtual std::optional<std::string> saveDocument(const std::string& fileName,
                                                    const std::string& text) = 0;
    virtual void setKeepScreenAwake(bool awake) = 0;
    void setTimeScale(double scale) { scheduler().setTimeScale(scale); }

    // --- texts
    // A text the game shows, in the player's language: `sourceText` is the English text (or
    // pattern with %1, %2...) under `context`. Engines without translations return it as is.
    virtual std::string translate(std::string_view context, std::string_view sourceText) const = 0;

    // --- pause and resume (the app went to the background or came back)
    void addPauseListener(Owner owner, PauseListener listener);
    void removePauseListeners(Owner owner);
    bool paused() const { return paused_; }

    // --- the player closes the window: a guard may keep it open (and ask him first)
    using CloseGuard = std::function<bool()>;  // true lets the window close
    void setCloseGuard(Owner owner, CloseGuard guard);
    void removeCloseGuard(Owner owner);

protected:
    virtual UiObject* findObject(std::string_view path) = 0;
    // Engines whose lookups make missing objects override this.
    virtual UiObject* peekObject(std::string_view path) { return findObject(path); }
    // The engine calls this when the app's state changes; repeated states are ignored.
    void notifyPause(bool paused);
    // The engine asks this before the player's close goes through.
    bool closeAllowed();

private:
    struct PauseEntry {
        Owner owner;
        PauseListener listener;
    };
    std::vector<PauseEntry> pauseListeners_;
    Owner closeGuardOwner_ = nullptr;
    CloseGuard closeGuard_;
    std::set<std::string> lookedUp_;
    bool paused_ = false;
};

}  // namespace ludo::platform
