// The online manager's own life: destroyed at a sign-out, the shared state reset.

#include "account/FacebookManager.h"
#include "online/ConnectionLostController.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo {

// --- sign-out

void TallyhubManager::destroy() {
    if (isDestroyed()) {
        return;
    }
    followRealtimeClient(nullptr);
    if (gm().tallyhubManager == this) {
        gm().tallyhubManager = nullptr;
    }
    app().destroyPersistent(std::string(ObjectName));
}

void TallyhubManager::switchUser() {
    if (isDestroyed()) {
        return;
    }
    platform::App& a = app();
    GameManager& g = gm();
    platform::RealtimeClient* client = realtime();
    destroy();
    // A sign-out while connected (the menu's account switch) leaves no connection behind for
    // the next login to trip over.
    if (client != nullptr && client->isConnected()) {
        client->disconnect();
    }
    if (g.facebookManager != nullptr) {
        g.facebookManager->destroy();
    }
    if (g.connectionLost != nullptr) {
        g.connectionLost->destroy();
    }
    g.avatarMy = {};
    g.logged = false;
    g.resetAllData();
    a.loadScene("LoginSplash");
}

}  // namespace ludo
