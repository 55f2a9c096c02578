/*
 * Fills the two coin labels of the login scene, then brings up either the splash or the login
 * canvas and closes the login dialogs.
 */
#include "account/StartScriptController.h"

#include "account/LoginScreen.h"
#include "account/SessionRecovery.h"
#include "platform/App.h"
#include "state/CoinText.h"
#include "state/LocalPreferences.h"
#include "state/StaticStrings.h"

namespace ludo {

StartScriptController::StartScriptController(platform::App& app, platform::UiObject& object)
    : Component(app, object),
      fbLoginCoinText(wire("fbLoginCoinText")),
      guestLoginCoinText(wire("guestLoginCoinText")) {}

void StartScriptController::Start() {
    fbLoginCoinText.setText(coins::plain(StaticStrings::initCoinsCountFacebook));
    guestLoginCoinText.setText(coins::plain(StaticStrings::initCoinsCountGuest));
    // A stored login type means an automatic login follows: the splash waits for it.
    const bool signedInBefore = app().preferences().has(LocalPreferences::LoggedType) ||
                                !SessionRecovery::wayBack(app()).empty();
    // Both canvases are set from the same flag with opposite values, so one shows and the other
    // hides. A running recovery has a non-empty wayBack and so picks the splash even when no login
    // type is stored.
    LoginScreen::setActive(app(), LoginScreen::splashCanvas, signedInBefore);
    LoginScreen::setActive(app(), LoginScreen::loginCanvas, !signedInBefore);
    LoginScreen::closeDialogs(app());
}

}  // namespace ludo
