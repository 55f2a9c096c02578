#pragma once
// Protected storage on the desktop: the system keyring over Secret Service (qtkeychain). Values
// never go to a file of ours; where no keyring answers, every call fails fast and says so in
// the log, and the caller decides what to tell the player.

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "net/BackendMainThreadQueue.h"
#include "platform/DeviceServices.h"
#include "platform/Engine.h"

namespace QKeychain {
class Job;
}

namespace ludo::app {

class KeyringCredentialStore final : public platform::CredentialStore {
public:
    static constexpr const char* kDefaultService = "ludo-zarnico";

    KeyringCredentialStore(platform::Scheduler& scheduler, platform::Log& log,
                           QString service = QString::fromLatin1(kDefaultService));
    ~KeyringCredentialStore() override;
    KeyringCredentialStore(const KeyringCredentialStore&) = delete;
    KeyringCredentialStore& operator=(const KeyringCredentialStore&) = delete;

    void read(const std::string& key,
              std::function<void(std::optional<std::string> value)> done) override;
    void write(const std::string& key, const std::string& value,
               std::function<void(bool ok)> done) override;
    void remove(const std::string& key, std::function<void(bool ok)> done) override;

private:
    // Reads a finished job at once and gives what the caller is to hear.
    using Settle = std::function<std::function<void()>(QKeychain::Job& job)>;
    void run(QKeychain::Job* job, Settle settle);
    void logFailure(const char* what, const std::string& key, const QKeychain::Job& job);

    platform::Log& log_;
    QString service_;
    platform::net::MainThreadDelivery delivery_;
    QObject jobs_;  // parent of the running jobs: they die with the store, callbacks unrun
};

}  // namespace ludo::app
