#include "services/KeyringCredentialStore.h"

#include <qt6keychain/keychain.h>

#include <memory>

namespace ludo::app {

namespace {

// The entry of a missing key is no failure of the keyring.
bool isMissingEntry(const QKeychain::Job& job) {
    return job.error() == QKeychain::EntryNotFound;
}

// A job owned by `parent` (Qt ownership), so pending jobs die with the store.
template <typename JobType>
JobType* makeJob(const QString& service, const std::string& key, QObject& parent) {
    auto job = std::make_unique<JobType>(service);
    job->setKey(QString::fromStdString(key));
    job->setParent(&parent);
    return job.release();
}

}  // namespace

KeyringCredentialStore::KeyringCredentialStore(platform::Scheduler& scheduler, platform::Log& log,
                                               QString service)
    : log_(log), service_(std::move(service)), delivery_(scheduler) {}

KeyringCredentialStore::~KeyringCredentialStore() = default;

void KeyringCredentialStore::run(QKeychain::Job* job, Settle settle) {
    job->setAutoDelete(false);
    // Never a plain file in place of the keyring.
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, &jobs_,
                     [queue = delivery_.queue(), settle = std::move(settle)](QKeychain::Job* done) {
                         // The answer is taken from the job now; the caller hears it on the
                         // main thread's next frame, never inside its own call.
                         queue->push(settle(*done));
                         done->deleteLater();
                     });
    job->start();
}

void KeyringCredentialStore::logFailure(const char* what, const std::string& key,
                                        const QKeychain::Job& job) {
    log_.write(std::string("Keyring: cannot ") + what + " " + key + " (error " +
               std::to_string(static_cast<int>(job.error())) + ": " +
               job.errorString().toStdString() + ")");
}

void KeyringCredentialStore::read(const std::string& key,
                                  std::function<void(std::optional<std::string> value)> done) {
    auto* job = makeJob<QKeychain::ReadPasswordJob>(service_, key, jobs_);
    run(job, [this, key, done = std::move(done)](QKeychain::Job& finished) {
        std::optional<std::string> value;
        if (finished.error() == QKeychain::NoError) {
            value = static_cast<QKeychain::ReadPasswordJob&>(finished).textData().toStdString();
        } else if (!isMissingEntry(finished)) {
            logFailure("read", key, finished);
        }
        return std::function<void()>([done, value = std::move(value)]() { done(value); });
    });
}

void KeyringCredentialStore::write(const std::string& key, const std::string& value,
                                   std::function<void(bool ok)> done) {
    auto* job = makeJob<QKeychain::WritePasswordJob>(service_, key, jobs_);
    job->setTextData(QString::fromStdString(value));
    run(job, [this, key, done = std::move(done)](QKeychain::Job& finished) {
        const bool ok = finished.error() == QKeychain::NoError;
        if (!ok) {
            logFailure("write", key, finished);
        }
        return std::function<void()>([done, ok]() { done(ok); });
    });
}

void KeyringCredentialStore::remove(const std::string& key, std::function<void(bool ok)> done) {
    auto* job = makeJob<QKeychain::DeletePasswordJob>(service_, key, jobs_);
    run(job, [this, key, done = std::move(done)](QKeychain::Job& finished) {
        // Removing what is not there leaves the keyring as asked.
        const bool ok = finished.error() == QKeychain::NoError || isMissingEntry(finished);
        if (!ok) {
            logFailure("remove", key, finished);
        }
        return std::function<void()>([done, ok]() { done(ok); });
    });
}

}  // namespace ludo::app
