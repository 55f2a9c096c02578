#pragma once
// The device's own services on a desktop, added to the network clients: the system keyring for
// credentials, our share window for the share sheet, and the social-network sandbox's sign-in
// window for its logins.

#include "platform/Services.h"

namespace ludo::app {

class QtEngine;
class SandboxSignInWindow;

// `socialSignIn` must outlive the services.
void addDesktopServices(platform::Services& services, QtEngine& engine,
                        SandboxSignInWindow& socialSignIn);

}  // namespace ludo::app
