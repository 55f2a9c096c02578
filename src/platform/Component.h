#pragma once
// Base of the game's components: classes the engine creates with a scene (or keeps across
// scenes) and calls when the scene starts, every frame, when a delayed call falls due and when
// a control is pressed. A component sits on one scene object; its scene-wired fields are that
// object's children named after the fields.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Scheduler.h"
#include "platform/Texts.h"
#include "platform/UiObject.h"

namespace ludo::platform {

class App;
class Engine;
class Log;

// A component asked for a scene object that the scene does not provide.
class MissingSceneObject : public std::runtime_error {
public:
    explicit MissingSceneObject(const std::string& path)
        : std::runtime_error("missing scene object: " + path), path_(path) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class Component {
public:
    Component(App& app, UiObject& object);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Called once, after every component of the scene has been created.
    virtual void Start() {}

    App& app() const { return app_; }
    UiObject& object() const { return object_; }
    // This component's place in the order its App made components: one made again (after a
    // sign-out) is told from the one it replaced by this, never by its address, which the
    // allocator may hand out again.
    std::uint64_t serial() const { return serial_; }
    Engine& engine() const;
    Scheduler& scheduler() const;
    void log(std::string_view line) const;
    // A text to show, in the player's language (platform/Texts.h).
    std::string translate(std::string_view context, std::string_view sourceText) const;

    // Stops the component's scheduled work at once; the App deletes it later.
    void markDestroyed();
    bool isDestroyed() const { return destroyed_; }

protected:
    // The scene-wired field `field`: the object at "<this object's path>/<field>".
    UiObject& wire(std::string_view field) const;
    // Any scene object by its full path.
    UiObject& wireAbsolute(std::string_view path) const;

    void Invoke(std::string operation, double delaySeconds, Scheduler::Callback callback);
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation) const;
    void StartTask(std::string name, Scheduler::TaskStep step);
    void StopTask(std::string_view name);

private:
    App& app_;
    UiObject& object_;
    const std::uint64_t serial_;
    bool destroyed_ = false;
};

}  // namespace ludo::platform
