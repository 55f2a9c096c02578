/*
 * Looks up controls by path in the App's engine, and attaches click listeners through that same
 * lookup.
 */
#include "platform/SceneControls.h"

#include <string>
#include <utility>

#include "platform/App.h"
#include "platform/Component.h"

namespace ludo::platform {

UiObject& control(App& app, std::string_view path) {
    UiObject* found = app.engine().find(path);
    if (found == nullptr) {
        throw MissingSceneObject(std::string(path));
    }
    return *found;
}

// An unknown path throws before `fn` is attached.
void onClick(App& app, std::string_view path, UiObject::ClickListener fn) {
    control(app, path).addClickListener(std::move(fn));
}

}  // namespace ludo::platform
