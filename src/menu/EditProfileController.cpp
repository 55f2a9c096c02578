/*
 * Lets the player pick a name and an avatar and writes both to the record, the shared GameManager
 * and the menu. Start reads the current values and builds the grid; Refresh brings them up to date
 * on a later opening. Clicks change just avatarIndex and the border colours, and nothing leaves
 * the editor until Save has accepted both name and picture. The vectors buttons (borders) and
 * avatarButtons_ run in parallel, one entry per avatar.
 */
#include "menu/EditProfileController.h"

#include "menu/PlayerNameRule.h"
#include "platform/App.h"
#include "state/DecimalText.h"
#include "state/GameManager.h"
#include "state/MyPlayerData.h"
#include "state/StaticGameVariablesController.h"

namespace ludo {

namespace {
constexpr std::string_view kMenuName = "InitMenuScript";
}

EditProfileController::EditProfileController(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      changeName(wire("changeName")),
      gridView(wire("gridView")),
      buttonTemplate(wire("buttonTemplate")),
      buttonTemplateBorder(wire("buttonTemplate/border")),
      nameErrorText(wire("nameErrorText")),
      // The menu's own name and avatar, which the editor updates.
      PlayerNameMain(wireAbsolute(std::string(kMenuName) + "/playerName")),
      PlayerAvatarMain(wireAbsolute(std::string(kMenuName) + "/playerAvatar")) {}

void EditProfileController::Start() {
    auto& gm = GameManager::Instance();
    // Set before buildGrid runs, because addAvatarButton colours a border by comparing with it.
    avatarIndex = gm.myPlayerData ? gm.myPlayerData->GetAvatarIndex() : std::string{};
    staticController = app().findPersistentAs<StaticGameVariablesController>(
        std::string(StaticGameVariablesController::ObjectName));
    buttonTemplate.setActive(false);
    nameErrorText.setActive(false);
    changeName.setText(gm.nameMy.value_or(""));
    if (staticController == nullptr) {
        log("Profile editor: no avatar pictures (StaticGameVariablesContainer is missing)");
    }
    buildGrid();
}

void EditProfileController::buildGrid() {
    // The grid is rebuilt from nothing. The borders in buttons and facebookButton_ belong to the
    // destroyed buttons, so these pointers are dropped along with them.
    for (platform::UiObject* button : avatarButtons_) {
        button->destroy();
    }
    avatarButtons_.clear();
    buttons.clear();
    facebookButton_ = nullptr;
    const auto& gm = GameManager::Instance();
    if (!gm.facebookAvatar.empty()) {
        addAvatarButton(std::string(MyPlayerData::FacebookAvatarIndex), gm.facebookAvatar);
    }
    if (staticController != nullptr) {
        for (std::size_t i = 0; i < staticController->avatars.size(); ++i) {
            // The position as text serves as the button's name and as the avatar index that Save
            // stores.
            addAvatarButton(std::to_string(i), staticController->avatars[i]);
        }
    }
}

void EditProfileController::Refresh() {
    auto& gm = GameManager::Instance();
    changeName.setText(gm.nameMy.value_or(""));
    nameErrorText.setActive(false);
    // Without loaded data the choice made so far is kept.
    if (gm.myPlayerData && gm.myPlayerData->data) {
        avatarIndex = gm.myPlayerData->GetAvatarIndex();
    }
    if (!gm.facebookAvatar.empty() && facebookButton_ == nullptr) {
        // Rebuilding also colours the borders, so showChoice is not needed on this branch.
        buildGrid();  // the picture came after the editor was built
    } else {
        if (facebookButton_ != nullptr) {
            facebookButton_->setPicture(gm.facebookAvatar);
        }
        showChoice();
    }
}

void EditProfileController::addAvatarButton(const std::string& index,
                                            const platform::Picture& picture) {
    platform::UiObject* button = engine().instantiate(buttonTemplate, gridView, index);
    if (button == nullptr) {
        log("Profile editor: avatar button " + index + " could not be made");
        return;
    }
    button->setActive(true);
    button->setPicture(picture);
    // The copy's border is found by the name the template's border has.
    platform::UiObject* border = button->child(buttonTemplateBorder.name());
    if (border == nullptr) {
        log("Profile editor: avatar button " + index + " has no border");
        // The button stands in for its missing border, so both vectors still grow by one entry and
        // stay parallel.
        border = button;
    }
    border->setColor(index == avatarIndex ? kChosen : kNotChosen);
    buttons.push_back(border);
    avatarButtons_.push_back(button);
    if (index == MyPlayerData::FacebookAvatarIndex) {
        facebookButton_ = button;
    }
    button->addClickListener([this, index, border] { ClickButton(index, *border); });
}

void EditProfileController::showChoice() {
    for (std::size_t i = 0; i < buttons.size() && i < avatarButtons_.size(); ++i) {
        // The button's name is its avatar index, as given in addAvatarButton, so it tells which
        // border to colour.
        buttons[i]->setColor(avatarButtons_[i]->name() == avatarIndex ? kChosen : kNotChosen);
    }
}

void EditProfileController::ClickButton(const std::string& index, platform::UiObject& border) {
    avatarIndex = index;
    // The previous choice is not remembered separately, so the whole grid is uncoloured before the
    // new border is marked.
    for (platform::UiObject* b : buttons) {
        b->setColor(kNotChosen);
    }
    border.setColor(kChosen);
}

// Turns avatarIndex into a picture. The social-network index takes the picture from GameManager;
// other values are parsed as a position in the avatar list. An empty picture means that nothing
// matched, and Save refuses it.
platform::Picture EditProfileController::chosenPicture() const {
    if (avatarIndex == MyPlayerData::FacebookAvatarIndex) {
        return GameManager::Instance().facebookAvatar;
    }
    const auto number = parseInt32(avatarIndex);
    if (staticController != nullptr && number) {
        if (auto picture = staticController->avatarAt(*number)) {
            return *picture;
        }
    }
    return {};
}

void EditProfileController::Save() {
    const std::string name = changeName.text();
    const NameProblem problem = PlayerNameRule::Check(name);
    if (problem != NameProblem::None) {
        // Nothing is written: a refused name never reaches the record.
        nameErrorText.setText(PlayerNameRule::Message(problem, app()));
        nameErrorText.setActive(true);
        log("Profile not saved: " + PlayerNameRule::Message(problem));
        return;
    }
    // Resolved before anything is written, so a choice without a picture leaves the record, the
    // menu and the open window as they were.
    const platform::Picture picture = chosenPicture();
    if (picture.empty()) {
        nameErrorText.setText(translate("Core", "Choose an avatar"));
        nameErrorText.setActive(true);
        log("Profile not saved: avatar " + avatarIndex + " has no picture");
        return;
    }
    auto& gm = GameManager::Instance();
    // Without a record the name and picture still reach the menu and GameManager below.
    if (gm.myPlayerData) {
        // Name and avatar go out in a single update.
        gm.myPlayerData->UpdateUserData({{std::string(MyPlayerData::AvatarIndexKey), avatarIndex},
                                         {std::string(MyPlayerData::PlayerName), name}});
    }
    nameErrorText.setActive(false);
    PlayerNameMain.setText(name);
    gm.nameMy = name;
    PlayerAvatarMain.setPicture(picture);
    gm.avatarMy = picture;
    // Reached just after a successful save; a refusal returns earlier and leaves the editor open
    // with its message.
    object().setActive(false);
}

}  // namespace ludo
