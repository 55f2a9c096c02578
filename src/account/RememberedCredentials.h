#pragma once
// The remembered e-mail login, kept in the platform's credential store (the system keyring on
// desktop) under "email_account" and "password", never in the preferences file. A login whose
// password cannot be kept is not remembered at all: an address without its password would only
// fail at the next start.

#include <functional>
#include <optional>
#include <string>

namespace ludo::platform {
class App;
}

namespace ludo::RememberedCredentials {

struct EmailLogin {
    std::string email;
    std::string password;
};

// Both values, or nothing when either is absent or the store cannot be read.
void read(platform::App& app, std::function<void(std::optional<EmailLogin>)> done);
// ok is false when the store refused either value; then neither is kept.
void remember(platform::App& app, const EmailLogin& login, std::function<void(bool ok)> done);
// Removes both values (account switch, a remembered login the backend refused).
void forget(platform::App& app);

}  // namespace ludo::RememberedCredentials
