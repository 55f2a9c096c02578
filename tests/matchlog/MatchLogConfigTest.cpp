// The match log's setting and the export command on the server's command line.

#include <gtest/gtest.h>

#include "server/core/Config.h"

namespace ludo::server {
namespace {

// The program's name goes in front because argument lists start with it; the cases below then list
// real options only.
ConfigLoad load(std::vector<const char*> args, std::map<std::string, std::string> env = {}) {
    args.insert(args.begin(), "ludo-server");
    return loadConfig(static_cast<int>(args.size()), args.data(), env);
}

TEST(MatchLogSettings, RetentionDaysAndTheExportCommandAreReadAsDocumented) {
    EXPECT_EQ(load({}).config.matchLogDays, 30);
    EXPECT_EQ(load({"--match-log-days", "0"}).config.matchLogDays, 0);
    EXPECT_EQ(load({}, {{"LUDO_MATCH_LOG_DAYS", "90"}}).config.matchLogDays, 90);
    // Two values lie outside the accepted range and two are no number at all. Each must stop the
    // start with exit code 2 and a message naming the option, so that the operator knows what to
    // correct.
    for (const char* bad : {"-1", "thirty", "36501", ""}) {
        SCOPED_TRACE(bad);
        const ConfigLoad refused = load({"--match-log-days", bad});
        EXPECT_TRUE(refused.exit);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_NE(refused.message.find("match-log-days"), std::string::npos) << refused.message;
    }

    struct Case {
        std::vector<const char*> args;
        std::string match;
        std::string out;
        bool refused;
    };
    // Both spellings, "--export-match abc" and "--export-match=abc", must work in any mix with the
    // other options. An output file without a match to export is refused, and so is the command
    // without an id.
    const Case cases[] = {
        {{"--export-match", "abc", "--data-dir", "/d"}, "abc", "", false},
        {{"--data-dir", "/d", "--export-match=abc", "--out", "m.json"}, "abc", "m.json", false},
        {{"--export-match", "abc", "--out=m.json"}, "abc", "m.json", false},
        {{"--out", "m.json"}, "", "m.json", true},
        {{"--export-match"}, "", "", true},
        {{"--export-match="}, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const ConfigLoad read = load(c.args);
        // A valid export leaves `exit` unset, because the command itself still has to run after
        // the settings are read.
        EXPECT_EQ(read.exit, c.refused) << read.message;
        if (!c.refused) {
            EXPECT_EQ(read.exportMatch, c.match);
            EXPECT_EQ(read.exportOut, c.out);
        }
    }
    // A file or the environment names settings, never the command.
    EXPECT_TRUE(load({}, {{"LUDO_EXPORT_MATCH", "abc"}}).exportMatch.empty());
}

}  // namespace
}  // namespace ludo::server
