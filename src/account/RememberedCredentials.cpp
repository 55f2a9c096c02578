/*
 * Stores, reads and removes an e-mail and password pair through the credential store's callbacks.
 * Reading and writing are chained, the password following only after the e-mail step succeeded, so
 * the caller is told of a whole pair or of none.
 */
#include "account/RememberedCredentials.h"

#include <memory>

#include "platform/App.h"
#include "state/LocalPreferences.h"

namespace ludo::RememberedCredentials {

namespace {

const std::string kEmail(LocalPreferences::EmailAccount);
const std::string kPassword(LocalPreferences::Password);

platform::CredentialStore* store(platform::App& app) {
    return app.services().credentials.get();
}

}  // namespace

void read(platform::App& app, std::function<void(std::optional<EmailLogin>)> done) {
    platform::CredentialStore* credentials = store(app);
    if (credentials == nullptr) {
        done(std::nullopt);
        return;
    }
    // The raw store pointer is captured for the second read, so the store has to outlive both
    // callbacks.
    credentials->read(
        kEmail, [credentials, done = std::move(done)](std::optional<std::string> email) mutable {
            if (!email || email->empty()) {
                done(std::nullopt);
                return;
            }
            credentials->read(kPassword, [email = *email, done = std::move(done)](
                                             std::optional<std::string> password) {
                // Only an absent password fails here: an empty one is returned with its address,
                // whereas an empty address above counts as absent.
                if (!password) {
                    done(std::nullopt);
                    return;
                }
                done(EmailLogin{email, *password});
            });
        });
}

void remember(platform::App& app, const EmailLogin& login, std::function<void(bool ok)> done) {
    platform::CredentialStore* credentials = store(app);
    if (credentials == nullptr) {
        done(false);
        return;
    }
    platform::App* owner = &app;
    credentials->write(
        kEmail, login.email,
        [owner, credentials, password = login.password, done = std::move(done)](bool ok) mutable {
            if (!ok) {
                // Runs even though the first write failed, because values from an earlier login
                // may still be stored.
                forget(*owner);
                done(false);
                return;
            }
            credentials->write(kPassword, password, [owner, done = std::move(done)](bool written) {
                if (!written) {
                    forget(*owner);
                }
                done(written);
            });
        });
}

void forget(platform::App& app) {
    if (platform::CredentialStore* credentials = store(app)) {
        // The two removals do not wait for each other and their results are dropped, so callers
        // learn nothing of a failure.
        credentials->remove(kEmail, [](bool) {});
        credentials->remove(kPassword, [](bool) {});
    }
}

}  // namespace ludo::RememberedCredentials
