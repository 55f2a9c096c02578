#pragma once
// The connection-lost dialog holder, kept across scenes from its first scene until sign-out. It
// shows its canvas when the device has no internet at start and when a sign-in fails, except
// while a lost session is being signed in again; its control quits the game.

#include <string_view>

#include "platform/Component.h"

namespace ludo {

class ConnectionLostController : public platform::Component {
public:
    static constexpr std::string_view ObjectName = "ConnectionLostController";

    ConnectionLostController(platform::App& app, platform::UiObject& object);
    ~ConnectionLostController() override;
    void Start() override;

    void showDialog();
    void closeApp();
    // Destroys the component's object at once if it still exists.
    void destroy();

    platform::UiObject& canvas;
};

}  // namespace ludo
