#pragma once
// Holder of the avatar and emoji pictures, kept across scenes on the object
// "StaticGameVariablesContainer". The player record's "AvatarIndex" indexes `avatars`; emoji k of
// pack p is `emoji[p * emojiPerPack + k]`.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Types.h"

namespace ludo {

class StaticGameVariablesController : public platform::Component {
public:
    static constexpr std::string_view ObjectName = "StaticGameVariablesContainer";
    static constexpr int DefaultAvatarCount = 12;

    // Pictures are asset names "avatar:N" and "emoji:K"; the engine maps them to files.
    StaticGameVariablesController(platform::App& app, platform::UiObject& object,
                                  int avatarCount = DefaultAvatarCount);

    void Start() override;
    // Destroys the object at once if it still exists.
    void destroy();

    // Nothing for an index outside the table.
    std::optional<platform::Picture> avatarAt(int index) const;
    std::optional<platform::Picture> emojiAt(int index) const;

    std::vector<platform::Picture> avatars;
    std::vector<platform::Picture> emoji;
    int emojiPerPack = 12;
    int packsCount = 6;
};

}  // namespace ludo
