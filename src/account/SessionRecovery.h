#pragma once
// After the connection of a signed-in player is lost, the game signs him in again by itself: the
// reconnecting window says so on the login scene, and while the service stays unreachable the
// automatic login is tried again after a growing delay, never in a tight loop. A player who chose
// to sign out (the menu's account switch) is not signed in again.
//
// The way the player signed in (and an e-mail login's address and password) is kept in this
// process's memory for that, never written: a credential store that refused the password only
// means the next start of the game asks for it.

#include <optional>
#include <string>
#include <string_view>

#include "account/RememberedCredentials.h"
#include "platform/Texts.h"

namespace ludo::platform {
class App;
}

namespace ludo::SessionRecovery {

inline constexpr std::string_view SigningInAgainText = platform::translatable(
    "Core", "The connection to the server was lost. Signing you in again...");
inline constexpr std::string_view ServerUnreachableText = platform::translatable(
    "Core",
    "The server cannot be reached. The game keeps trying and signs you in again as soon as it is "
    "back.");
inline constexpr std::string_view MessagePath = "ReconnectWindowController/window/message";
inline constexpr double CapSeconds = 30;

using EmailLogin = RememberedCredentials::EmailLogin;

// A sign-in that reached the backend: what a lost session signs in again with.
void keep(platform::App& app, std::string_view loggedType,
          std::optional<EmailLogin> email = std::nullopt);
// The player signed out on purpose: nothing is kept, nothing signs in again.
void forget(platform::App& app);

// Starts a recovery when the player has a way to sign in again.
void begin(platform::App& app);
bool active(platform::App& app);
// While a recovery runs: the way to sign in again (a LocalPreferences logged type), else empty.
std::string wayBack(platform::App& app);
// While a recovery runs: the kept e-mail login of the lost session, if it was one.
std::optional<EmailLogin> emailLogin(platform::App& app);
// The wait before the next try after `failures` failed ones: 1, 2, 4 ... up to CapSeconds, each
// between half and all of that (`unit` in [0, 1]), so phones cut together do not come back
// together.
double delayAfter(int failures, double unit);
// Counts a failed try; the wait before the next one.
double nextDelay(platform::App& app);
// Shows the reconnecting window with `text` (English; shown translated).
void show(platform::App& app, std::string_view text);
// Signed in again, or nothing more to try: the window goes and the count starts over.
void end(platform::App& app);
// The lost session is signed in again and back in the lobby, just before the menu opens. What
// follows a recovery (such as asking for a seat held in a running match) starts here. False when
// no recovery ran: an ordinary sign-in.
bool signedInAgain(platform::App& app);

}  // namespace ludo::SessionRecovery
