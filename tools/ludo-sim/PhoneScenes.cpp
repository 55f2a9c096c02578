#include "PhoneScenes.h"

#include "net/offline/LocalRoomClients.h"
#include "platform/App.h"
#include "scenes/GameScene.h"
#include "scenes/LoginScene.h"
#include "scenes/MenuScene.h"

namespace ludo::sim {

// The login scene makes the persistent components (the online and social-network managers, the
// picture holder, the connection dialogs) when it starts, as in the window.
void registerPhoneScenes(platform::App& app) {
    account::registerLoginScene(app);
    menu::registerMenuScene(app);
    match::registerGameScene(app,
                             match::offlineCapableSceneOptions(
                                 platform::net::loopbackLocalRooms(platform::net::systemSeconds)));
}

}  // namespace ludo::sim
