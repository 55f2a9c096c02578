// `ludo --script` in the real window (offscreen): its exit codes and its failure report, against
// a real ludo-server, and two windows that meet in a private room.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "E2eProcesses.h"

namespace ludo::e2e {
namespace {

// A fault in the window's QML fails the run, as in the window tests: the game logs it as
// "QML: <file>:<line>: <what>".
void expectNoQmlFaults(const ProcessResult& result) {
    EXPECT_EQ(result.output.find("QML: "), std::string::npos) << result.output;
}

class WindowScript : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override {
        // The window's settings, caches and data stay in this test's folder.
        const auto home = dir.path() / "home";
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
        // No session bus: the window keeps nothing in the desktop's keyring, shared by all.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home / "no-bus").string()).c_str(),
                 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_QUICK_BACKEND", "software", 1);
        // Qt's own allocations outlive main; only the game's code is checked here.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }

    ProcessResult window(const std::string& script, std::vector<std::string> args) {
        writeFile(dir.path() / "window.phone", script);
        return windowWithFile((dir.path() / "window.phone").string(), std::move(args));
    }
    ProcessResult windowWithFile(const std::string& scriptFile, std::vector<std::string> args) {
        args.insert(args.begin(), {"--script", scriptFile});
        ProcessResult result = Process(LUDO_PROGRAM, args, dir.path() / "window.out").wait();
        expectNoQmlFaults(result);
        return result;
    }
};

TEST_F(WindowScript, AnUnreadableScriptExitsWith2BeforeTheWindowOpens) {
    const auto result = window("scene LoginSplash 5\nwait-for A/b shown\n", {});
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("line 2: wait-for A/b shown: bad condition \"shown\""),
              std::string::npos)
        << result.output;
    const auto missing =
        Process(LUDO_PROGRAM, {"--script", (dir.path() / "none").string()}, dir.path() / "none.out")
            .wait();
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
}

TEST_F(WindowScript, PassesOrFailsWithTheLineAndWhatTheWindowShowed) {
    ServerProcess server(dir.path() / "server");
    const auto passed = window("scene LoginSplash 60\nsleep 0.2\n", {"--server", server.address()});
    EXPECT_EQ(passed.exitCode, 0) << passed.output;
    EXPECT_NE(passed.output.find("script passed"), std::string::npos) << passed.output;

    const auto failed = window("scene LoginSplash 60\n\nexpect Not/in/the/window text=${what}\n",
                               {"--server", server.address(), "--var", "what=x"});
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    EXPECT_NE(failed.output.find("window: line 3: expect Not/in/the/window text=x: not so; saw: "
                                 "no object Not/in/the/window (scene \"LoginSplash\")"),
              std::string::npos)
        << failed.output;
}

TEST_F(WindowScript, AGameThatQuitsUnderARunningScriptDidNotPassIt) {
    const HeldPort gone;
    const std::string address = gone.address();
    const auto result = window(
        "scene LoginSplash 60\n"
        "wait-for FacebookManager/loginCanvas active 60\n"
        "press FacebookManager/guestLoginButton\n"
        "wait-for ConnectionLostController/canvas active 60\n"
        "press ConnectionLostController/closeApp\n"
        "scene MenuScene 60\n",
        {"--server", address});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("window: line 6: scene MenuScene 60: the game quit before the "
                                 "script ended"),
              std::string::npos)
        << result.output;
}

// The headless phones' scripts, unchanged, in the window: the same paths reach the same game.
TEST_F(WindowScript, ANewGuestSignsInAndTheNextLaunchSignsInByItself) {
    ServerProcess server(dir.path() / "server");
    const auto first =
        windowWithFile(scriptPath("guest-new.phone"),
                       {"--server", server.address(), "--var", "out=" + dir.path().string()});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::string name = readFile(dir.path() / "guest-name-1.txt");
    name = name.substr(0, name.find('\n'));
    ASSERT_EQ(name.rfind("Guest", 0), 0u) << name;
    const auto again = windowWithFile(scriptPath("guest-returning.phone"),
                                      {"--server", server.address(), "--var", "name=" + name});
    EXPECT_EQ(again.exitCode, 0) << again.output;
}

// Each window is its own device: its own home, so its own guest account and log.
std::unique_ptr<Process> startWindowAs(const std::filesystem::path& home, const std::string& script,
                                       const std::vector<std::string>& args) {
    std::filesystem::create_directories(home / "runtime");
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    std::vector<std::string> command{
        "HOME=" + home.string(),
        "XDG_CONFIG_HOME=" + (home / "config").string(),
        "XDG_CACHE_HOME=" + (home / "cache").string(),
        "XDG_DATA_HOME=" + (home / "data").string(),
        "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "no-bus").string(),
        LUDO_PROGRAM,
        "--script",
        scriptPath(script)};
    command.insert(command.end(), args.begin(), args.end());
    return std::make_unique<Process>("/usr/bin/env", command, home / "window.out");
}

TEST_F(WindowScript, TwoWindowsMeetInAPrivateRoomByItsCodeAndBothReachTheGame) {
    ServerProcess server(dir.path() / "server");
    const auto out = dir.path() / "shared";
    std::filesystem::create_directories(out);
    const std::vector<std::string> args{"--server", server.address(), "--var",
                                        "out=" + out.string()};
    auto creator = startWindowAs(dir.path() / "creator", "private-room-create.phone", args);
    auto joiner = startWindowAs(dir.path() / "joiner", "private-room-join.phone", args);

    const auto published = out / "room-code.txt";
    ASSERT_TRUE(waitForFile(published, std::chrono::seconds(180)))
        << "the creator publishes the code\n"
        << creator->wait(std::chrono::seconds(1)).output;
    std::string code = readFile(published);
    code = code.substr(0, code.find('\n'));
    ASSERT_TRUE(
        code.size() == 8 &&
        std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        << "an 8-digit code: " << code;
    // The code is typed once the joiner's lobby lists that room, as a friend reading it from a
    // message would; a code typed before it is listed is looked for a moment (the headless
    // private-room run types it at once).
    const auto joinerLog = dir.path() / "joiner" / "data" / "ludo-zarnico" / "ludo.log";
    ASSERT_TRUE(waitForFile(joinerLog, std::chrono::seconds(120), "Room List update count1"))
        << readFile(joinerLog);
    writeFile(out / "code-to-type.txt", code + "\n");

    const ProcessResult joined = joiner->wait();
    writeFile(out / "joiner-done.txt", "done\n");
    const ProcessResult created = creator->wait();
    expectNoQmlFaults(joined);
    expectNoQmlFaults(created);
    EXPECT_EQ(joined.exitCode, 0) << joined.output << readFile(joinerLog);
    EXPECT_EQ(created.exitCode, 0)
        << created.output
        << readFile(dir.path() / "creator" / "data" / "ludo-zarnico" / "ludo.log");
    EXPECT_NE(readFile(joinerLog).find("Joined by id!"), std::string::npos);
}

// Two windows in the menu, a guest and an e-mail player whose password the device could not
// store (no keyring here), when the server stops: each shows the reconnecting window, and once
// the server is back on its port and data each signs in again by itself to the same account.
TEST_F(WindowScript, AServerStoppedWhileTwoWindowsAreInTheMenuIsWaitedForAndBothSignInAgain) {
    auto server = std::make_unique<ServerProcess>(dir.path() / "server");
    const auto guestOut = dir.path() / "guest-out";
    const auto emailOut = dir.path() / "email-out";
    auto guest =
        startWindowAs(dir.path() / "guest", "server-lost.phone",
                      {"--server", server->address(), "--var", "out=" + guestOut.string()});
    auto email = startWindowAs(
        dir.path() / "email", "server-lost-email.phone",
        {"--server", server->address(), "--var", "out=" + emailOut.string(), "--var",
         "email=lost-menu@example.com", "--var", "password=kept-secret-1", "--var", "nick=Mira"});
    for (const auto& [out, running] : {std::pair{guestOut, guest.get()}, {emailOut, email.get()}}) {
        ASSERT_TRUE(waitForFile(out / "in-menu.txt", std::chrono::seconds(180)))
            << running->wait(std::chrono::seconds(1)).output;
    }
    const std::uint16_t port = server->port();
    ASSERT_TRUE(server->stop());
    const HeldPort held(port);  // no other test's server takes it while this one is down

    for (const auto& [out, running] : {std::pair{guestOut, guest.get()}, {emailOut, email.get()}}) {
        ASSERT_TRUE(waitForFile(out / "lost.txt", std::chrono::seconds(180)))
            << running->wait(std::chrono::seconds(1)).output;
    }
    server = std::make_unique<ServerProcess>(dir.path() / "server", port);
    writeFile(guestOut / "server-back.txt", "back\n");
    writeFile(emailOut / "server-back.txt", "back\n");

    const ProcessResult guestResult = guest->wait();
    const ProcessResult emailResult = email->wait();
    expectNoQmlFaults(guestResult);
    expectNoQmlFaults(emailResult);
    const auto logOf = [this](const char* who) {
        return readFile(dir.path() / who / "data" / "ludo-zarnico" / "ludo.log");
    };
    ASSERT_EQ(guestResult.exitCode, 0) << guestResult.output << logOf("guest");
    ASSERT_EQ(emailResult.exitCode, 0) << emailResult.output << logOf("email");
    for (const auto& out : {guestOut, emailOut}) {
        EXPECT_EQ(readFile(out / "back-in-menu.txt"), readFile(out / "in-menu.txt"));
    }
    for (const char* who : {"guest", "email"}) {
        SCOPED_TRACE(who);
        const std::string log = logOf(who);
        EXPECT_NE(log.find("Signed in again after the lost connection"), std::string::npos) << log;
        EXPECT_EQ(log.find("Could not join"), std::string::npos) << log;
        EXPECT_EQ(log.find("kept-secret-1"), std::string::npos);  // the password is never logged
    }
    // The store could not keep the password, yet the game signed in with the one it held.
    EXPECT_NE(logOf("email").find("Credential store refused"), std::string::npos);
}

// A window killed in a private-room match and started again returns to the board; meanwhile
// the other window shows its seat waiting ("Reconnecting…"), then "back".
TEST_F(WindowScript, AWindowKilledInAPrivateMatchAndStartedAgainReturnsToTheBoard) {
    ServerProcess server(dir.path() / "server");
    const auto out = dir.path() / "shared";
    std::filesystem::create_directories(out);
    const std::vector<std::string> args{"--server", server.address(), "--var",
                                        "out=" + out.string()};
    auto creator = startWindowAs(dir.path() / "creator", "window-rejoin-create.phone", args);
    auto joiner = startWindowAs(dir.path() / "joiner", "window-rejoin-join.phone", args);
    const auto published = out / "room-code.txt";
    ASSERT_TRUE(waitForFile(published, std::chrono::seconds(180)))
        << creator->wait(std::chrono::seconds(1)).output;
    std::string code = readFile(published);
    code = code.substr(0, code.find('\n'));
    const auto joinerLog = dir.path() / "joiner" / "data" / "ludo-zarnico" / "ludo.log";
    ASSERT_TRUE(waitForFile(joinerLog, std::chrono::seconds(120), "Room List update count1"))
        << readFile(joinerLog);
    writeFile(out / "code-to-type.txt", code + "\n");
    ASSERT_TRUE(waitForFile(out / "joiner-in-match.txt", std::chrono::seconds(180)))
        << joiner->wait(std::chrono::seconds(1)).output;
    joiner->kill();
    ASSERT_TRUE(waitForFile(out / "seen-away.txt", std::chrono::seconds(120)))
        << creator->wait(std::chrono::seconds(1)).output;
    EXPECT_EQ(firstLine(readFile(out / "seen-away.txt")), "Reconnecting…");

    auto again = startWindowAs(dir.path() / "joiner", "window-rejoin-again.phone", args);
    const ProcessResult back = again->wait();
    expectNoQmlFaults(back);
    EXPECT_EQ(back.exitCode, 0) << back.output << readFile(joinerLog);
    EXPECT_NE(readFile(joinerLog).find("Rejoining "), std::string::npos) << readFile(joinerLog);
    writeFile(out / "joiner-done.txt", "done\n");
    const ProcessResult created = creator->wait();
    expectNoQmlFaults(created);
    EXPECT_EQ(created.exitCode, 0) << created.output;
}

}  // namespace
}  // namespace ludo::e2e
