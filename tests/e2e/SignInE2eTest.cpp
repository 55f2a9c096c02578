// Sign-in from end to end: ludo-server and headless phones (`ludo-sim phone`) as separate
// processes on loopback, each phone keeping its preferences in its own folder between runs.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "E2eProcesses.h"
#include "support/TestCertificates.h"

namespace ludo::e2e {
namespace {

// Runs scripted phones against a server started for each test and judges sign-in by what they
// leave behind: exit codes, files written to the folder passed as `out`, preferences and logs.
// Guest tests follow the identifier in a device's preferences from one run to the next, while
// e-mail tests build their address from a random tag of ten hex digits. One test stops and
// restarts the server under a running phone, with small files as signals between the two sides.
// The secure fixture adds a second server with a certificate and reaches it over https.
std::string randomTag() {
    std::mt19937_64 random(std::random_device{}());
    static const char digits[] = "0123456789abcdef";
    std::string tag;
    for (int i = 0; i < 10; ++i) {
        // The generator yields full 64-bit values and 16 divides that range evenly, so the
        // remainder favours no digit.
        tag += digits[random() % 16];
    }
    return tag;
}

// Every character of `text` is in `allowed`, or `text` follows `pattern` where 'x' stands for
// any of `allowed` and every other character for itself.
bool shaped(const std::string& text, const std::string& pattern, const std::string& allowed) {
    // Equal lengths also keep text[i] in range in the loop below.
    if (text.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // With pattern "xx-x" and hex digits allowed, "a1-f" passes, but "a1f-" fails at index 2,
        // where the dash must stand for itself. A pattern therefore cannot demand a literal 'x'.
        const bool ok =
            pattern[i] == 'x' ? allowed.find(text[i]) != std::string::npos : text[i] == pattern[i];
        if (!ok) {
            return false;
        }
    }
    return true;
}

class SignIn : public ::testing::Test {
protected:
    // Members are built in the order they are declared: the server needs the folder's path, and
    // email and nick need the tag, so these lines cannot be reordered freely.
    TempDir dir;
    ServerProcess server{dir.path() / "server"};
    std::string tag = randomTag();
    std::string email = "e2e." + tag + "@example.org";
    std::string nick = "Player" + tag.substr(0, 4);

    ProcessResult phone(const std::string& script, const std::string& device,
                        std::vector<std::string> vars = {}) {
        // The tests read the scripts' result files from this same folder.
        vars.push_back("out=" + dir.path().string());
        return runPhone(server.address(), scriptPath(script), dir.path() / device,
                        scriptVars(vars));
    }
    std::string preferences(const std::string& device) {
        return readFile(dir.path() / device / "phone-1" / "preferences.json");
    }
};

TEST_F(SignIn, ANewGuestReachesTheMenuWithItsCoinsAndComesBackSignedInAutomatically) {
    const auto first = phone("guest-new.phone", "device");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string name = firstLine(readFile(dir.path() / "guest-name-1.txt"));
    // rfind with position 0 tests for a prefix, and it runs first because substr(5) throws on a
    // name shorter than five characters. The six digits go from 0 to 8: Guest080123 passes,
    // Guest190000 does not.
    EXPECT_TRUE(name.rfind("Guest", 0) == 0 && shaped(name.substr(5), "xxxxxx", "012345678"))
        << name;
    const auto prefs = nlohmann::json::parse(preferences("device"));
    EXPECT_EQ(prefs.value("LoggedType", ""), "Guest");
    // A missing key becomes an empty string, which the shape check then refuses by its length.
    const std::string identifier = prefs.value("unique_identifier", "");
    EXPECT_TRUE(shaped(identifier, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", "0123456789abcdef"))
        << identifier;

    const auto again = phone("guest-returning.phone", "device", {"name=" + name});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    // A changed identifier would mean that the second run had become a new guest, even if its
    // script passed.
    EXPECT_EQ(nlohmann::json::parse(preferences("device")).value("unique_identifier", ""),
              identifier);
}

TEST_F(SignIn, ResettingTheSettingsKeepsTheGuestAccountForTheNextStart) {
    const auto first = phone("guest-reset-settings.phone", "device");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string name = firstLine(readFile(dir.path() / "guest-name-1.txt"));
    const auto prefs = nlohmann::json::parse(preferences("device"));
    EXPECT_EQ(prefs.value("LoggedType", ""), "Guest");
    EXPECT_FALSE(prefs.contains("EnableSounds")) << prefs.dump();  // on again

    // Preferences that look right are not enough: a second run on the same folder must still come
    // back under the first run's name.
    const auto again = phone("guest-returning.phone", "device", {"name=" + name});
    EXPECT_EQ(again.exitCode, 0) << again.output;
}

// Phones of one process are separate devices: each its own identifier, account and menu.
TEST_F(SignIn, ThreePhonesOfOneProcessAreThreeGuests) {
    // Calls runPhone directly, since three phones share this one process and each gets its own
    // phone-N folder below "devices".
    const auto result =
        runPhone(server.address(), scriptPath("guest-new.phone"), dir.path() / "devices",
                 {"--phones", "3", "--var", "out=" + dir.path().string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::set<std::string> identifiers;
    for (int i = 1; i <= 3; ++i) {
        const auto prefs = nlohmann::json::parse(
            readFile(dir.path() / "devices" / ("phone-" + std::to_string(i)) / "preferences.json"));
        // The set drops duplicates, so two phones with one identifier would leave a size of 2. A
        // single missing identifier would still count as an entry, which is why the empty string
        // is checked separately afterwards.
        identifiers.insert(prefs.value("unique_identifier", ""));
        EXPECT_TRUE(
            std::filesystem::exists(dir.path() / ("guest-name-" + std::to_string(i) + ".txt")));
    }
    EXPECT_EQ(identifiers.size(), 3u);
    EXPECT_EQ(identifiers.count(""), 0u);
}

TEST_F(SignIn, AnEmailPlayerRegistersSwitchesAccountAndLogsInAgain) {
    const auto result = phone("email-register.phone", "device",
                              {"email=" + email, "password=secret-" + tag, "nick=" + nick});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The password never lands in the preferences file.
    EXPECT_EQ(preferences("device").find("secret-" + tag), std::string::npos);
}

// Reads the reset code of the only mail in the server's outbox.
std::string resetCodeFromOutbox(const std::filesystem::path& outbox) {
    for (const auto& entry : std::filesystem::directory_iterator(outbox)) {
        if (entry.path().extension() == ".eml") {
            const std::string mail = readFile(entry.path());
            const std::string marker = "reset code: ";
            const auto at = mail.find(marker);
            if (at != std::string::npos) {
                const auto start = at + marker.size();
                // The code ends at the first CR or LF, whichever the mail uses: "reset code:
                // 123\r\n" gives "123". Without a line end, substr stops at the end of the mail.
                return mail.substr(start, mail.find_first_of("\r\n", start) - start);
            }
        }
    }
    // Empty means that no mail held the marker; the caller asserts on it before using the code.
    return {};
}

TEST_F(SignIn, ARecoveryCodeFromTheOutboxResetsThePassword) {
    const std::string oldPassword = "first-" + tag;
    const std::string newPassword = "second-" + tag;
    // This run has to come first, because the mail with the code is read from the outbox after it.
    const auto request = phone("recovery-request.phone", "device",
                               {"email=" + email, "password=" + oldPassword, "nick=" + nick});
    ASSERT_EQ(request.exitCode, 0) << request.output;

    const std::string code = resetCodeFromOutbox(server.dataDir() / "outbox");
    ASSERT_FALSE(code.empty());
    const nlohmann::json reset{
        {"titleId", "5E1A7"}, {"email", email}, {"code", code}, {"newPassword", newPassword}};
    // The test redeems the code itself over the API, so the phone's next run meets a password
    // changed outside it.
    const auto [status, body] = postApi(server.port(), "account/reset-password", reset.dump());
    ASSERT_EQ(status, 200) << body;

    const auto login =
        phone("recovery-login.phone", "device",
              {"email=" + email, "old=" + oldPassword, "password=" + newPassword, "nick=" + nick});
    EXPECT_EQ(login.exitCode, 0) << login.output;
}

TEST_F(SignIn, ThePhoneOfAStoppedServerReturnsToTheLoginSceneAndSignsInAgainWhenItIsBack) {
    std::vector<std::string> extra{"--var", "out=" + dir.path().string()};
    auto running =
        startPhone(server.address(), scriptPath("server-lost.phone"), dir.path() / "device", extra);
    // Stopping the server before the phone is in the menu would test a failed first login instead
    // of a lost connection. If the wait fails, the phone's output is collected for the message.
    ASSERT_TRUE(waitForFile(dir.path() / "in-menu.txt", std::chrono::seconds(180)))
        << running->wait(std::chrono::seconds(1)).output;
    // Kept for the second server, because the running phone knows only this address.
    const std::uint16_t port = server.port();
    ASSERT_TRUE(server.stop());
    const HeldPort held(port);  // no other test's server takes it while this one is down

    ASSERT_TRUE(waitForFile(dir.path() / "lost.txt", std::chrono::seconds(180)))
        << running->wait(std::chrono::seconds(1)).output;
    // The same data folder brings back the guest's account, and the same port puts the server
    // where the phone looks for it.
    ServerProcess again(dir.path() / "server", port);
    // Written only once the new server object exists, so the script cannot take the signal too
    // early.
    writeFile(dir.path() / "server-back.txt", "back\n");

    const auto result = running->wait();
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The same guest account, kept by the server's store across its restart.
    EXPECT_EQ(readFile(dir.path() / "back-in-menu.txt"), readFile(dir.path() / "in-menu.txt"));
    const auto log = readFile(dir.path() / "device" / "phone-1" / "log.txt");
    EXPECT_NE(log.find("Disconnected from roomlink"), std::string::npos) << log;
}

// The phone refuses before anything is sent, so the server need not even exist.
TEST_F(SignIn, AnEmailLoginOverAPlainConnectionToAnotherMachineIsRefusedInTheDialog) {
    // Names under .invalid are reserved and never resolve, so the refusal cannot depend on an
    // answer from a server.
    const auto result = runPhone("ludo.invalid:8720", scriptPath("email-refused-in-clear.phone"),
                                 dir.path() / "device",
                                 {"--var", "out=" + dir.path().string(), "--var", "email=" + email,
                                  "--var", "password=secret-" + tag});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(readFile(dir.path() / "refusal.txt").find("not encrypted"), std::string::npos);
    const auto log = readFile(dir.path() / "device" / "phone-1" / "log.txt");
    // The reason must be in the log as well as in the dialog, while the typed password must not
    // be.
    EXPECT_NE(log.find("not encrypted"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret-" + tag), std::string::npos);
}

// The same sign-in over https, with the certificate of a CA made for the test.
class SecureSignIn : public SignIn {
protected:
    // Declared before the secure server, which takes its certificate and key paths from here. The
    // base fixture's plain server runs alongside it with its own data folder.
    testing::TestCertificates certs;
    ServerProcess secure{dir.path() / "secure-server",
                         0,
                         {"--tls-cert", certs.certFile(), "--tls-key", certs.keyFile()}};
    // A TLS client compares the host in the URL with the names in the certificate, so the host
    // written here matters.
    std::string address() const { return "https://localhost:" + std::to_string(secure.port()); }

    ProcessResult securePhone(const std::string& script, const std::string& device,
                              std::vector<std::string> extra) {
        extra.insert(extra.end(), {"--var", "out=" + dir.path().string()});
        return runPhone(address(), scriptPath(script), dir.path() / device, extra);
    }
};

TEST_F(SecureSignIn, AnEmailPlayerRegistersAndLogsInOverHttpsWithThePrivateCa) {
    // The test's CA is not among those the system trusts, so the phone has to be given it by
    // option.
    const auto result = securePhone("email-register.phone", "device",
                                    {"--server-ca", certs.caFile(), "--var", "email=" + email,
                                     "--var", "password=secret-" + tag, "--var", "nick=" + nick});
    EXPECT_EQ(result.exitCode, 0) << result.output << secure.log();
}

TEST_F(SecureSignIn, WithoutTheCaThePhoneRefusesTheServerAndSaysWhy) {
    // Exit code 0 means that the script saw what it expected, not that a sign-in worked; the log
    // line below gives the reason for the refusal.
    const auto result = securePhone("untrusted-server.phone", "device", {});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto log = readFile(dir.path() / "device" / "phone-1" / "log.txt");
    EXPECT_NE(log.find("certificate is not trusted"), std::string::npos) << log;
}

}  // namespace
}  // namespace ludo::e2e
