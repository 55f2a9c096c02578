#pragma once
// Holder of the reconnecting window, kept across scenes from its first scene until sign-out.
// Nothing in the game shows the window; the holder only registers it.

#include <string_view>

#include "platform/Component.h"

namespace ludo {

class ReconnectWindowController : public platform::Component {
public:
    static constexpr std::string_view ObjectName = "ReconnectWindowController";

    ReconnectWindowController(platform::App& app, platform::UiObject& object);
    ~ReconnectWindowController() override;
    void Start() override;

    // Destroys the component's object at once if it still exists.
    void destroy();

    platform::UiObject& window;
};

}  // namespace ludo
