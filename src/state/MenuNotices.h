#pragma once
// What the rest of the game asks of the menu while it is open: a notice, or a window shown the
// menu's way. The menu registers itself in GameManager under this interface.

#include <string>

namespace ludo {

namespace platform {
class UiObject;
}

class MenuNotices {
public:
    // The notice window with any text (shown as given: translated already).
    virtual void showNotice(const std::string& text) = 0;
    // Shows a window, or hides it through its transition when it has one.
    virtual void showWindow(platform::UiObject& window) = 0;

protected:
    ~MenuNotices() = default;
};

}  // namespace ludo
