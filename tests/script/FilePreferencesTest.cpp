// A headless phone's preferences file: what one run stores the next run reads, and a damaged
// file costs the phone its preferences, never the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "FilePreferences.h"

namespace ludo::sim {
namespace {

// A scratch folder for one test. The random number in its name keeps parallel runs apart, and the
// destructor removes the folder with all that was stored in it.
struct Dir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("ludo-prefs-" + std::to_string(std::random_device{}()));
    Dir() { std::filesystem::create_directories(path); }
    ~Dir() { std::filesystem::remove_all(path); }
};

TEST(FilePreferences, ANewRunReadsWhatTheLastOneStored) {
    Dir dir;
    platform::Log log;
    // The folder phone-1 does not exist yet, so storing has to create it.
    const auto file = dir.path / "phone-1" / "preferences.json";
    {
        FilePreferences prefs(file, log);
        prefs.setString("LoggedType", "Guest");
        // The quote, backslash and line break must survive the JSON escaping. The byte 0xff is not
        // valid UTF-8 and comes back as the replacement character, EF BF BD.
        prefs.setString("unique_identifier", "a\"b\\c\n\xff");
        prefs.setInt("Sound", 1);
        // The lowest int is written as a subtraction because 2147483648 does not fit an int before
        // the minus applies.
        prefs.setInt("Low", -2147483647 - 1);
        prefs.setString("gone", "x");
        prefs.deleteKey("gone");
        // Ints and strings share one namespace: the later kind wins.
        prefs.setString("Sound", "loud");
        prefs.setInt("Sound", 0);
    }
    FilePreferences again(file, log);
    EXPECT_EQ(again.getString("LoggedType"), "Guest");
    EXPECT_EQ(again.getString("unique_identifier"), "a\"b\\c\n\xef\xbf\xbd");
    // The stored 0 must win over the default 7, while the string read of the same key finds no
    // string and gives its default.
    EXPECT_EQ(again.getInt("Sound", 7), 0);
    EXPECT_EQ(again.getString("Sound", "none"), "none");
    EXPECT_EQ(again.getInt("Low"), -2147483647 - 1);
    EXPECT_FALSE(again.has("gone"));
    again.deleteAll();
    // A third reader proves that deleteAll reached the file and not just the memory of the object.
    EXPECT_FALSE(FilePreferences(file, log).has("LoggedType"));
    EXPECT_TRUE(log.lines().empty());
}

TEST(FilePreferences, AnUnreadableFileIsKeptAsideAndThePhoneStartsWithNone) {
    // In turn: a text cut short, an array instead of an object, a fraction, a number beyond the
    // int range and a nested object.
    const char* damaged[] = {"{\"LoggedType\": \"Gue", "[1,2]", "{\"a\": 1.5}",
                             "{\"a\": 99999999999}", "{\"a\": {\"b\": 1}}"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        Dir dir;
        platform::Log log;
        log.setCapture(true);
        const auto file = dir.path / "preferences.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the preferences open it.
        std::ofstream(file) << text;
        FilePreferences prefs(file, log);
        EXPECT_FALSE(prefs.has("LoggedType"));
        EXPECT_FALSE(prefs.has("a"));
        EXPECT_TRUE(std::filesystem::exists(file.string() + ".unreadable"));
        EXPECT_TRUE(log.contains("is not a preferences file"));
        prefs.setString("LoggedType", "Guest");
        // The first object is still alive here, so a value must reach the file when it is set, not
        // when the object goes away.
        EXPECT_EQ(FilePreferences(file, log).getString("LoggedType"), "Guest");
    }
}

}  // namespace
}  // namespace ludo::sim
