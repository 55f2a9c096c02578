/*
 * Fills in the credential store and share sheet, then gives the social sandbox its sign-in
 * chooser.
 */
#include "services/DesktopServices.h"

#include "engine/QtEngine.h"
#include "net/SocialSandboxSdk.h"
#include "services/DesktopShareSheet.h"
#include "services/KeyringCredentialStore.h"
#include "services/SandboxSignInWindow.h"

namespace ludo::app {

void addDesktopServices(platform::Services& services, QtEngine& engine,
                        SandboxSignInWindow& socialSignIn) {
    services.credentials =
        std::make_unique<KeyringCredentialStore>(engine.scheduler(), engine.log());
    services.shareSheet = std::make_unique<DesktopShareSheet>(engine.qmlEngine(), engine.log());
    // The cast yields null for a different social client, or for none, and the chooser is then
    // left unset.
    if (auto* sandbox = dynamic_cast<platform::net::SocialSandboxSdk*>(services.social.get())) {
        sandbox->setChooser(socialSignIn.chooser());
    }
}

}  // namespace ludo::app
