// The desktop credential store against a real Secret Service (gnome-keyring on a private session
// bus, started by with-keyring.sh) and against a session with no keyring at all.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "EngineFixture.h"
#include "services/KeyringCredentialStore.h"

namespace ludo::app::test {
namespace {

constexpr int kKeyringWaitMs = 20000;  // a loaded machine: generous, never a sleep

// What one call answered, and whether it answered inside the call.
template <typename T>
struct Answer {
    // For a read, T is itself an optional: the outer one says whether an answer came, the inner
    // one whether the key was found.
    std::optional<T> value;
    bool insideCall = false;
};

// Turns the store's callbacks into plain return values by running the event loop until the answer
// comes. The helpers take any CredentialStore, so a test can pass a second store beside the
// fixture's own.
class KeyringFixture : public EngineFixture {
protected:
    using CredentialStoreRef = std::reference_wrapper<platform::CredentialStore>;

    void TearDown() override {
        store_.reset();  // before the engine whose scheduler it uses
        EngineFixture::TearDown();
    }
    // Made on first use and kept until dropStore. The next call then makes a new store under the
    // same service name, which is how a test plays the next run of the game; references from
    // before the drop are dead.
    KeyringCredentialStore& store() {
        if (!store_) {
            store_ = std::make_unique<KeyringCredentialStore>(engine().scheduler(), engine().log(),
                                                              QStringLiteral("ludo-zarnico-test"));
        }
        return *store_;
    }
    void dropStore() { store_.reset(); }

    std::optional<std::string> read(CredentialStoreRef target, const std::string& key) {
        Answer<std::optional<std::string>> answer;
        // True only while read is on the stack. A callback that runs before read returns copies
        // true into insideCall and fails the check below; one that comes later from the event loop
        // copies false.
        bool calling = true;
        target.get().read(key, [&](std::optional<std::string> value) {
            answer.insideCall = calling;
            answer.value = std::move(value);
        });
        calling = false;
        EXPECT_TRUE(waitFor([&] { return answer.value.has_value(); }, kKeyringWaitMs))
            << "no answer to read " << key;
        EXPECT_FALSE(answer.insideCall);
        // A missing key and a wait that ran out both come back as nullopt; the EXPECT on the wait
        // is what tells them apart.
        return answer.value.value_or(std::nullopt);
    }
    std::optional<bool> write(CredentialStoreRef target, const std::string& key,
                              const std::string& value) {
        Answer<bool> answer;
        bool calling = true;
        target.get().write(key, value, [&](bool ok) {
            answer.insideCall = calling;
            answer.value = ok;
        });
        calling = false;
        EXPECT_TRUE(waitFor([&] { return answer.value.has_value(); }, kKeyringWaitMs))
            << "no answer to write " << key;
        EXPECT_FALSE(answer.insideCall);
        // Still empty if no answer came, so a comparison with either true or false fails.
        return answer.value;
    }
    std::optional<bool> remove(CredentialStoreRef target, const std::string& key) {
        Answer<bool> answer;
        target.get().remove(key, [&](bool ok) { answer.value = ok; });
        EXPECT_TRUE(waitFor([&] { return answer.value.has_value(); }, kKeyringWaitMs))
            << "no answer to remove " << key;
        return answer.value;
    }

private:
    std::unique_ptr<KeyringCredentialStore> store_;
};

bool secretServiceUp() {
    auto* bus = QDBusConnection::sessionBus().interface();
    // There is no interface object without a bus connection, so null counts as not up.
    return bus != nullptr && bus->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
}

// Run by with-keyring.sh, which starts and unlocks the keyring daemon first.
class WithSecretService : public KeyringFixture {
protected:
    void SetUp() override {
        KeyringFixture::SetUp();
        if (qEnvironmentVariableIsEmpty("LUDO_TEST_KEYRING")) {
            // Skipping leaves SetUp at once and the test body does not run, but TearDown still
            // does, so the engine made by the base SetUp is released.
            GTEST_SKIP() << "needs the private keyring session of with-keyring.sh";
        }
        ASSERT_TRUE(waitFor(secretServiceUp, kKeyringWaitMs)) << "no Secret Service on the bus";
    }
};

TEST_F(WithSecretService, WritesReadsOverwritesAndRemoves) {
    const std::string key = "password";
    EXPECT_EQ(read(store(), key), std::nullopt) << "a fresh keyring holds nothing";
    EXPECT_EQ(write(store(), key, "first secret"), true);
    EXPECT_EQ(read(store(), key), "first secret");
    EXPECT_EQ(write(store(), key, "second secret"), true);
    EXPECT_EQ(read(store(), key), "second secret");
    EXPECT_EQ(remove(store(), key), true);
    EXPECT_EQ(read(store(), key), std::nullopt);
    EXPECT_EQ(remove(store(), key), true) << "removing what is gone leaves the keyring as asked";
    // Both stored values contain "secret", so one search covers them. It also means that a log
    // line with that word in lower case fails the test, whatever it is about.
    for (const auto& line : engine().log().lines()) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << "a value reached the log: " << line;
    }
}

TEST_F(WithSecretService, ValuesComeBackExactly) {
    // Each value would change under a particular mistake: a wrong text encoding, trimming or
    // escaping, or a limit on length.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"email_account", "ana.bo@example.org"},
        {"unicode", "p\xC3\xA4ss w\xC3\xB6rd \xE2\x82\xAC"},
        {"spaces and symbols", " ;,\"'\\\n\t{}"},
        {"long", std::string(2000, 'x')},
    };
    // All entries are written before the first is read, so keys that overwrite each other would
    // show up.
    for (const auto& [key, value] : cases) {
        EXPECT_EQ(write(store(), key, value), true) << key;
    }
    for (const auto& [key, value] : cases) {
        EXPECT_EQ(read(store(), key), value) << key;
        // The keyring outlives the test, so entries are removed for the tests that follow.
        remove(store(), key);
    }
}

TEST_F(WithSecretService, ValuesAreKeptByTheKeyringAcrossStoresAndNeverInPlainFiles) {
    const std::string value = "kept-between-runs-7f3a";
    ASSERT_EQ(write(store(), "password", value), true);
    // Dropping the store rules out that the value read next comes from something the first one
    // held in memory.
    dropStore();
    EXPECT_EQ(read(store(), "password"), value) << "a new store (the next run) reads it back";

    // The key is the same and only the service name differs, so a value here would mean that the
    // name does not separate entries.
    KeyringCredentialStore other(engine().scheduler(), engine().log(),
                                 QStringLiteral("ludo-zarnico-other"));
    EXPECT_EQ(read(other, "password"), std::nullopt) << "another service's entries stay apart";

    // Nothing under the test's home holds the value in the clear (the keyring file is sealed).
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // The size is checked before opening, so files of 4 MiB (4194304 bytes) or more are passed
        // over and not loaded whole; files that cannot be opened are passed over too.
        if (file.size() < 4 * 1024 * 1024 && file.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(file.readAll().contains(QByteArray::fromStdString(value)))
                << file.fileName().toStdString();
        }
    }
    // WritesReadsOverwritesAndRemoves expects nothing under this key, so it must not be left
    // behind.
    remove(store(), "password");
}

TEST_F(WithSecretService, AStoreDestroyedWithAPendingCallNeverAnswers) {
    bool answered = false;
    // Called directly and not through the write helper, which would wait for the answer and leave
    // nothing pending.
    store().write("password", "pending", [&answered](bool) { answered = true; });
    dropStore();
    // By the time a new store has written and read, the dropped call's answer would be in.
    EXPECT_EQ(write(store(), "password", "after"), true);
    EXPECT_EQ(read(store(), "password"), "after");
    EXPECT_FALSE(answered);
    remove(store(), "password");
}

// Run with a session bus address that leads nowhere.
class WithoutKeyring : public KeyringFixture {
protected:
    void SetUp() override {
        KeyringFixture::SetUp();
        if (qEnvironmentVariableIsEmpty("LUDO_TEST_NO_KEYRING")) {
            GTEST_SKIP() << "needs a session with no keyring (the keyring_absent test)";
        }
    }
};

TEST_F(WithoutKeyring, EveryCallFailsFastAndTheLogSaysWhy) {
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(write(store(), "password", "never stored"), false);
    // A read has no failure value: no keyring looks the same as no entry, and the log lines
    // counted below make the difference.
    EXPECT_EQ(read(store(), "password"), std::nullopt);
    EXPECT_EQ(remove(store(), "password"), false);
    // The limit is for the three calls together, so a single one that used up its whole wait would
    // already break it.
    EXPECT_LT(took.elapsed(), kKeyringWaitMs) << "a missing keyring must not hang the game";
    int refusals = 0;
    for (const auto& line : engine().log().lines()) {
        EXPECT_EQ(line.find("never stored"), std::string::npos) << line;
        // A line counts when it starts with the prefix and also carries an error number, so other
        // keyring messages do not raise the count.
        if (line.rfind("Keyring: cannot ", 0) == 0 && line.find("(error ") != std::string::npos) {
            ++refusals;
        }
    }
    EXPECT_EQ(refusals, 3) << "write, read and remove each logged with the keyring's error";
}

}  // namespace
}  // namespace ludo::app::test
