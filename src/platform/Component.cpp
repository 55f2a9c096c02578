/*
 * Ties one scene object to the App's shared engine and scheduler. Whatever a component schedules
 * is filed under its own address as owner, so a single teardown by owner removes it all.
 */
#include "platform/Component.h"

#include "platform/App.h"

namespace ludo::platform {

Component::Component(App& app, UiObject& object)
    : app_(app), object_(object), serial_(app.nextComponentSerial()) {}

Component::~Component() {
    // A component deleted without an earlier markDestroyed() is torn down here; after one, the
    // call returns at once.
    markDestroyed();
}

Engine& Component::engine() const {
    return app_.engine();
}
Scheduler& Component::scheduler() const {
    return app_.scheduler();
}
void Component::log(std::string_view line) const {
    // The components' lines trace the rules step by step: many per turn.
    app_.log().write(LogLevel::Debug, line);
}

std::string Component::translate(std::string_view context, std::string_view sourceText) const {
    return app_.translate(context, sourceText);
}

void Component::markDestroyed() {
    if (destroyed_) {
        return;
    }
    // Set before the cancelling: from here on Invoke and StartTask register nothing, so no new
    // work can be left behind under this owner.
    destroyed_ = true;
    app_.scheduler().cancelAll(this);
    app_.engine().removePauseListeners(this);
}

UiObject& Component::wire(std::string_view field) const {
    // On an object at "Menu/Panel", the field "Title" is looked up as "Menu/Panel/Title".
    return wireAbsolute(object_.path() + "/" + std::string(field));
}

UiObject& Component::wireAbsolute(std::string_view path) const {
    UiObject* found = app_.engine().find(path);
    if (found == nullptr) {
        // Throwing is what lets the wire functions return a reference: callers have no null to
        // test.
        throw MissingSceneObject(std::string(path));
    }
    return *found;
}

void Component::Invoke(std::string operation, double delaySeconds, Scheduler::Callback callback) {
    if (!destroyed_) {
        scheduler().invoke(this, std::move(operation), delaySeconds, std::move(callback));
    }
}

void Component::CancelInvoke(std::string_view operation) {
    scheduler().cancelInvoke(this, operation);
}

bool Component::IsInvoking(std::string_view operation) const {
    return scheduler().isInvoking(this, operation);
}

void Component::StartTask(std::string name, Scheduler::TaskStep step) {
    if (!destroyed_) {
        scheduler().startTask(this, std::move(name), std::move(step));
    }
}

void Component::StopTask(std::string_view name) {
    scheduler().stopTask(this, name);
}

}  // namespace ludo::platform
