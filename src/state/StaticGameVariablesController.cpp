/*
 * Builds two tables of numbered picture names at construction and answers an index outside them
 * with no value. Start has the engine keep the object across scenes, so the tables stay available
 * after a scene change. Destruction goes through the App when this component is registered there
 * under its object's name, and otherwise straight to the object.
 */
#include "state/StaticGameVariablesController.h"

#include <string>

#include "platform/App.h"
#include "state/DecimalText.h"

namespace ludo {

namespace {

std::vector<platform::Picture> assetPictures(std::string_view prefix, int count) {
    std::vector<platform::Picture> pictures;
    for (int i = 0; i < count; ++i) {
        pictures.push_back(platform::Picture{std::string(prefix) + formatInt(i)});
    }
    return pictures;
}

std::optional<platform::Picture> pictureAt(const std::vector<platform::Picture>& pictures,
                                           int index) {
    // With 12 pictures, 0 to 11 pass, while -1 and 12 give no value.
    if (index < 0 || static_cast<std::size_t>(index) >= pictures.size()) {
        return std::nullopt;
    }
    return pictures[static_cast<std::size_t>(index)];
}

}  // namespace

StaticGameVariablesController::StaticGameVariablesController(platform::App& app,
                                                             platform::UiObject& object,
                                                             int avatarCount)
    : Component(app, object), avatars(assetPictures("avatar:", avatarCount < 0 ? 0 : avatarCount)) {
    // Filled in the body because packsCount and emojiPerPack are declared after `emoji` and get
    // their defaults later. 6 * 12 makes 72 names, "emoji:0" to "emoji:71".
    emoji = assetPictures("emoji:", packsCount * emojiPerPack);
}

void StaticGameVariablesController::Start() {
    engine().keepAcrossScenes(object());
}

void StaticGameVariablesController::destroy() {
    if (isDestroyed()) {
        return;
    }
    const std::string name = object().name();
    if (app().findPersistent(name) == this) {
        app().destroyPersistent(name);  // also destroys the object
        return;
    }
    markDestroyed();
    if (!object().destroyed()) {
        object().destroy();
    }
}

std::optional<platform::Picture> StaticGameVariablesController::avatarAt(int index) const {
    return pictureAt(avatars, index);
}

std::optional<platform::Picture> StaticGameVariablesController::emojiAt(int index) const {
    return pictureAt(emoji, index);
}

}  // namespace ludo
