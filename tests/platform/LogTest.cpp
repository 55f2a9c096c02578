// Log levels: each sink sees the lines from its own level up; a capture keeps every line.

#include <gtest/gtest.h>

#include "platform/Log.h"

namespace ludo::platform {
namespace {

TEST(Log, EachSinkSeesLinesFromItsLevelUp) {
    Log log;
    log.setCapture(true);
    std::vector<std::string> terminal;
    std::vector<std::string> file;
    // This sink asks for Warning and up, so it gets two of the four lines; the next one names no
    // level and gets them all.
    log.addSink([&](std::string_view line) { terminal.emplace_back(line); }, LogLevel::Warning);
    log.addSink([&](std::string_view line) { file.emplace_back(line); });
    log.write(LogLevel::Debug, "check count: 0");
    // A line written without a level stays below Warning: it must reach the file sink but not the
    // terminal.
    log.write("Services: in this process");
    log.write(LogLevel::Warning, "Picture download failed");
    log.write(LogLevel::Error, "cannot go on");
    EXPECT_EQ(terminal, (std::vector<std::string>{"Picture download failed", "cannot go on"}));
    EXPECT_EQ(file.size(), 4U);
    EXPECT_EQ(log.lines().size(), 4U);
}

TEST(Log, LevelNamesRoundTrip) {
    for (const auto level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        EXPECT_EQ(parseLogLevel(logLevelName(level)), level);
    }
    // Names are matched by case, and unknown or empty text gives no level instead of a default.
    EXPECT_FALSE(parseLogLevel("WARNING"));
    EXPECT_FALSE(parseLogLevel(""));
}

}  // namespace
}  // namespace ludo::platform
