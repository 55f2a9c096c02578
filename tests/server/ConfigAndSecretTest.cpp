/*
 * Checks how server settings are gathered and how the server's secret is kept on disk. The
 * settings tests write JSON files to a fresh temporary directory, pass arguments and variables
 * through load(), and look at either the merged config or the refusal with its exit code and
 * message. The secret test calls loadOrCreateSecret repeatedly on the same directory and inspects
 * the file it leaves there. Directories come from tempDir(), and the tests remove them at their
 * end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/Config.h"
#include "core/Secret.h"

namespace ludo::server {
namespace {

std::filesystem::path tempDir() {
    std::random_device random;
    auto dir = std::filesystem::temp_directory_path() / ("ludo-cfg-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Puts a program name in front, since argv[0] is not an option, and passes variables as a map, so
// a case never touches the process environment. argv points into the strings of `args`; that
// vector must not change once the pointers are taken.
ConfigLoad load(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    args.insert(args.begin(), "ludo-server");
    std::vector<const char*> argv;
    for (const auto& a : args) {
        argv.push_back(a.c_str());
    }
    return loadConfig(static_cast<int>(argv.size()), argv.data(), env);
}

TEST(Config, CommandLineBeatsEnvironmentBeatsFileBeatsDefaults) {
    const auto dir = tempDir();
    const auto file = dir / "server.json";
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // load() reads it. The quoted "12.5" checks that a number written as a JSON string is taken
    // too.
    std::ofstream(file) << R"({"listen": "127.0.0.1:9001", "rate": 7, "max-rooms": 10,
                              "heartbeat-timeout": "12.5"})";
    auto result =
        load({"--config", file.string(), "--rate", "9"},
             {{"LUDO_MAX_ROOMS", "20"}, {"LUDO_LISTEN", "127.0.0.1:9002"}, {"HOME", "/h"}});
    ASSERT_FALSE(result.exit) << result.message;
    EXPECT_EQ(result.config.listen, "127.0.0.1:9002");
    EXPECT_DOUBLE_EQ(result.config.realtime.messagesPerSecond, 9);
    EXPECT_EQ(result.config.realtime.maxRooms, 20u);
    EXPECT_DOUBLE_EQ(result.config.realtime.heartbeatTimeoutSeconds, 12.5);
    // Compared with a default-constructed RealtimeSettings, so a new default does not break this
    // line; the literal 120, 20 and 1 below do have to follow such a change.
    EXPECT_EQ(result.config.realtime.maxFrameBytes, RealtimeSettings{}.maxFrameBytes);
    EXPECT_EQ(result.config.dataDir, "/h/.local/share/ludo-zarnico");
    EXPECT_DOUBLE_EQ(result.config.realtime.playerTtlSeconds, 120);
    EXPECT_DOUBLE_EQ(result.config.realtime.turnSeconds, 20);
    EXPECT_DOUBLE_EQ(result.config.realtime.matchTimeScale, 1);
    std::filesystem::remove_all(dir);
}

TEST(Config, BadValuesAreRefusedWithTheSettingNamed) {
    const auto dir = tempDir();
    std::ofstream(dir / "typo.json") << R"({"max-romos": 3})";
    std::ofstream(dir / "broken.json") << R"({"rate": )";
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string mentions;
    };
    // `mentions` is the name the user typed: the option for arguments, the full LUDO_ name for
    // variables, the misspelt key for a file. 70000 is above the highest port, 65535, and "12abc"
    // starts with a valid number, so parsing only a prefix would let it through.
    const std::vector<Case> cases = {
        {{"--threads", "-1"}, {}, "threads"},
        {{"--listen", "nowhere"}, {}, "listen"},
        {{"--listen", "127.0.0.1:70000"}, {}, "listen"},
        {{"--max-frame", "12abc"}, {}, "max-frame"},
        {{}, {{"LUDO_RATE", "fast"}}, "LUDO_RATE"},
        {{"--log-level", "loud"}, {}, "log-level"},
        {{"--match-time-scale", "0"}, {}, "match-time-scale"},
        {{"--turn-seconds", "nan"}, {}, "turn-seconds"},
        {{}, {{"LUDO_PLAYER_TTL", "-5"}}, "LUDO_PLAYER_TTL"},
        {{"--config", (dir / "typo.json").string()}, {}, "max-romos"},
        {{"--config", (dir / "broken.json").string()}, {}, "not valid JSON"},
        {{"--config", (dir / "missing.json").string()}, {}, "cannot read"},
    };
    for (const Case& c : cases) {
        auto result = load(c.args, c.env);
        EXPECT_TRUE(result.exit) << c.mentions;
        EXPECT_NE(result.exitCode, 0) << c.mentions;
        EXPECT_NE(result.message.find(c.mentions), std::string::npos) << result.message;
    }
    // Help also asks the program to exit, but with code 0, unlike the refusals above.
    auto help = load({"--help"});
    EXPECT_TRUE(help.exit);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.message.find("--heartbeat-timeout"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Secret, CreatedOnceOwnerOnlyAndKeptAcrossStarts) {
    // "data" does not exist yet, so the first call has to create the directory as well as the
    // file.
    const auto dir = tempDir() / "data";
    const std::string first = loadOrCreateSecret(dir);
    EXPECT_GE(first.size(), 32u);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "secret").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(loadOrCreateSecret(dir), first);

    // A secret left readable by others is tightened.
    ::chmod((dir / "secret").c_str(), 0644);
    EXPECT_EQ(loadOrCreateSecret(dir), first);
    ASSERT_EQ(::stat((dir / "secret").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const auto other = tempDir();
    EXPECT_NE(loadOrCreateSecret(other), first);
    // Five characters are too few: a damaged secret must raise an error, not be accepted.
    std::ofstream(other / "secret", std::ios::trunc) << "short\n";
    EXPECT_THROW(loadOrCreateSecret(other), std::runtime_error);
    // tempDir() made the parent of `dir`, so that is what has to go.
    std::filesystem::remove_all(dir.parent_path());
    std::filesystem::remove_all(other);
}

}  // namespace
}  // namespace ludo::server
