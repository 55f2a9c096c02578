#pragma once
// What a scene builder looks up while it wires a scene: a control by its path, and a press on
// it. A missing control is a MissingSceneObject naming the path, never a null used later.

#include <string_view>

#include "platform/UiObject.h"

namespace ludo::platform {

class App;

UiObject& control(App& app, std::string_view path);
void onClick(App& app, std::string_view path, UiObject::ClickListener fn);

}  // namespace ludo::platform
