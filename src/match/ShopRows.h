#pragma once
// The rows of the chat-pack and emoji-pack shop lists, made from a row template when the list
// starts. Each row is filled by the shop's row filler (`fillData`, given the row and its index).

#include <functional>

#include "platform/Component.h"

namespace ludo {

using ShopRowFiller = std::function<void(platform::UiObject& row, int index)>;

class AddChatBubbles : public platform::Component {
public:
    // Without a filler, a row shows the pack's name.
    AddChatBubbles(platform::App& app, platform::UiObject& object, ShopRowFiller fillData = {});
    void Start() override;

    platform::UiObject& rowTemplate;
    platform::UiObject& list;
    ShopRowFiller fillData;
};

class AddEmojiBubbles : public platform::Component {
public:
    // One row per emoji pack that can be bought (pack 0 is free); shop item i unlocks pack i + 1.
    AddEmojiBubbles(platform::App& app, platform::UiObject& object, ShopRowFiller fillData = {});
    void Start() override;

    platform::UiObject& rowTemplate;
    platform::UiObject& list;
    ShopRowFiller fillData;
};

}  // namespace ludo
