#pragma once
// The shop's tab colouring and the invitation reward label.

#include <vector>

#include "platform/Component.h"
#include "platform/Types.h"

namespace ludo {

class ChangeStoreTabsColor : public platform::Component {
public:
    static constexpr int kStartTab = 2;

    // `tabCount` tabs wired as tabs/0, tabs/1...; at least three.
    ChangeStoreTabsColor(platform::App& app, platform::UiObject& object, int tabCount = 3);

    void Start() override;
    void SetSelectectedTab(int index);

    std::vector<platform::UiObject*> tabs;
    platform::Color normalColor;
    platform::Color otherColor{0.0F, 0.2F, 0.4706F, 1.0F};
};

class InviteRewardTextScript : public platform::Component {
public:
    using Component::Component;
    void Start() override;
};

}  // namespace ludo
