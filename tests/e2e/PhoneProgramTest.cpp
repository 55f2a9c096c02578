// `ludo-sim phone` as a program: its exit codes, what it prints when a line fails, and phones
// that reach the login scene of a real ludo-server.

#include <gtest/gtest.h>

#include "E2eProcesses.h"

namespace ludo::e2e {
namespace {

// Blocks until the program has exited, so calls within one test can name the same sim.out one
// after another. The result carries the exit code and the output that the checks read.
ProcessResult runSim(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    return Process(LUDO_SIM_PROGRAM, args, dir / "sim.out").wait();
}

TEST(PhoneProgram, RefusesBadUsageWithExitCode2) {
    TempDir dir;
    writeFile(dir.path() / "ok.phone", "scene LoginSplash 5\n");
    writeFile(dir.path() / "typo.phone", "# fine\nscene LoginSplash\nwait-for A/b visible\n");
    const std::string ok = (dir.path() / "ok.phone").string();
    // Each entry pairs the arguments with a piece of text the output must contain. A bare option
    // name such as "--phones" ties the refusal to that option without fixing the wording. Port
    // 99999 is refused because ports end at 65535.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"phone"}, "give either --server HOST:PORT or --embedded"},
        {{"phone", "--server", "127.0.0.1", "--script", ok}, "--server: expected HOST:PORT"},
        {{"phone", "--server", "127.0.0.1:99999", "--script", ok}, "--server: expected HOST:PORT"},
        {{"phone", "--server", "127.0.0.1:1"}, "--script FILE is required"},
        {{"phone", "--server", "127.0.0.1:1", "--script", ok, "--phones", "0"}, "--phones"},
        {{"phone", "--server", "127.0.0.1:1", "--script", ok, "--time-scale", "-2"},
         "--time-scale"},
        {{"phone", "--server", "127.0.0.1:1", "--script", ok, "--var", "novalue"}, "--var"},
        {{"phone", "--server", "127.0.0.1:1", "--script", ok, "--bogus", "1"}, "unknown option"},
        {{"phone", "--server", "127.0.0.1:1", "--script", (dir.path() / "none").string()},
         "cannot read"},
        {{"phone", "--server", "127.0.0.1:1", "--script", (dir.path() / "typo.phone").string()},
         "line 3: wait-for A/b visible: bad condition \"visible\""},
    };
    for (const auto& [args, message] : cases) {
        // Names the case in a failure message, since all of them share the two checks below.
        SCOPED_TRACE(message);
        const auto result = runSim(args, dir.path());
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
    }
}

class PhoneOnServer : public ::testing::Test {
protected:
    // Must stay declared before the server: members are built in this order and the server's
    // folder lies inside this one. Destruction runs in reverse, so the server goes first.
    TempDir dir;
    ServerProcess server{dir.path() / "server"};
};

TEST_F(PhoneOnServer, EveryPhoneReachesTheLoginSceneAndTheRunReportsTheirTimes) {
    writeFile(dir.path() / "login.phone", "scene LoginSplash 60\n");
    const auto result = runPhone(server.address(), (dir.path() / "login.phone").string(),
                                 dir.path() / "phones", {"--phones", "3"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("3 phones passed"), std::string::npos) << result.output;
    // Phone folders are numbered from 1, so three phones leave phone-1 to phone-3, each with its
    // own log.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "phones" / ("phone-" + std::to_string(i)) /
                                            "log.txt"));
    }
}

TEST_F(PhoneOnServer, AFailingLineExitsWith1AndSaysWhichPhoneLineAndWhatItSaw) {
    // With who=thing the third line becomes "expect No/such/thing active". The failure message
    // quotes the line after that replacement, not as written here.
    writeFile(dir.path() / "bad.phone",
              "scene LoginSplash 60\n"
              "# nothing is called so\n"
              "expect No/such/${who} active\n");
    const auto result = runPhone(server.address(), (dir.path() / "bad.phone").string(),
                                 dir.path() / "phones", {"--var", "who=thing"});
    // A script that fails while running gives 1, whereas refused arguments or an unreadable script
    // give 2.
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("phone-1: line 3: expect No/such/thing active: not so; saw: no "
                                 "object No/such/thing (scene \"LoginSplash\")"),
              std::string::npos)
        << result.output;
}

TEST(PhoneProgramNoServer, WithoutItsServerAGuestSeesTheConnectionDialogAndQuittingEndsTheScript) {
    // Nothing listens there: the phone's clients fail, the phone itself goes on.
    TempDir dir;
    // Declared in the test's own scope so that it outlives the run using its address.
    const HeldPort gone;
    const std::string address = gone.address();
    writeFile(dir.path() / "quit.phone",
              "scene LoginSplash 60\n"
              "wait-for FacebookManager/loginCanvas active 60\n"
              "press FacebookManager/guestLoginButton\n"
              "wait-for ConnectionLostController/canvas active 60\n"
              "press ConnectionLostController/closeApp\n"
              "scene MenuScene 60\n");
    const auto result =
        runPhone(address, (dir.path() / "quit.phone").string(), dir.path() / "phones");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("phone-1: line 6: scene MenuScene 60: the game quit before the "
                                 "script ended"),
              std::string::npos)
        << result.output;
}

}  // namespace
}  // namespace ludo::e2e
