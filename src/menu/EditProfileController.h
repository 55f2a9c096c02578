#pragma once
// The profile editor: the player's name and a grid of avatars (the social-network picture first,
// when there is one), saved together into the player record.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Types.h"

namespace ludo {

class StaticGameVariablesController;

class EditProfileController : public platform::Component {
public:
    static constexpr platform::Color kChosen{0.18F, 0.8F, 0.25F, 1};
    static constexpr platform::Color kNotChosen{1, 1, 1, 1};

    EditProfileController(platform::App& app, platform::UiObject& object);

    void Start() override;
    // The window is opened: shows the current name and avatar again, and puts the social-network
    // picture first if it arrived after the editor was built.
    void Refresh();
    void ClickButton(const std::string& index, platform::UiObject& border);
    void Save();

    platform::UiObject& changeName;
    platform::UiObject& gridView;
    platform::UiObject& buttonTemplate;
    // The template's border; each avatar button gets a copy.
    platform::UiObject& buttonTemplateBorder;
    // Where a refused name is explained.
    platform::UiObject& nameErrorText;
    platform::UiObject& PlayerNameMain;
    platform::UiObject& PlayerAvatarMain;
    std::string avatarIndex;
    StaticGameVariablesController* staticController = nullptr;
    std::vector<platform::UiObject*> buttons;

private:
    void buildGrid();
    void addAvatarButton(const std::string& index, const platform::Picture& picture);
    void showChoice();
    platform::Picture chosenPicture() const;

    std::vector<platform::UiObject*> avatarButtons_;
    platform::UiObject* facebookButton_ = nullptr;
};

}  // namespace ludo
