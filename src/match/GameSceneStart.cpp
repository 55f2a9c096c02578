/*
 * At scene start, raises a room event without content if this phone owns the room and a realtime
 * client exists; otherwise it does nothing.
 */
#include "match/GameSceneStart.h"

#include "online/EnumRoomlink.h"
#include "online/RoomEvents.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo {

GameSceneStart::GameSceneStart(platform::App& app, platform::UiObject& object)
    : Component(app, object) {}

void GameSceneStart::Start() {
    if (!GameManager::Instance().roomOwner) {
        return;
    }
    if (auto* realtime = app().services().realtime.get()) {
        raiseRoomEvent(*realtime, kOwnerGameSceneStartedEventCode, noEventContent());
    }
}

}  // namespace ludo
