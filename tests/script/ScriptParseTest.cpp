// The script's words: every command's shape, quoting, substitution, and the refusals a typo gets.

#include <gtest/gtest.h>

#include "script/Script.h"

namespace ludo::script {
namespace {

// The mail value holds a space on purpose, to show that a substituted value is not split into two
// words.
const std::map<std::string, std::string> kVars{{"phone", "phone-2"}, {"mail", "a b@x.org"}};

// One script line and the fields its command must have. Parts a command does not use are expected
// at their defaults, so a value that lands in the wrong field fails too.
struct Good {
    const char* line;
    CommandKind kind;
    // The object's path, or the scene's name for the scene command; empty where a command names
    // neither.
    std::string path;
    // What is typed, compared with or used as a file name, depending on the kind.
    std::string argument;
    Condition condition;
    // A time-out for the waiting commands, but the length for sleep and the factor for time-scale.
    double seconds;
};

TEST(ScriptParse, ReadsEveryCommand) {
    // Some pairs of lines differ in one detail. A bare @ names a file to type from, while a quoted
    // "@home" is plain text. Quotes may also start inside a word, as in text="5 000", and text=
    // with nothing after it compares with an empty text. Commands without a time use the default
    // time-out, and play has a longer or shorter default of its own.
    const Good cases[] = {
        {"press FacebookManager/IDLoginButtonPressed", CommandKind::Press,
         "FacebookManager/IDLoginButtonPressed", "", Condition::Active, kDefaultTimeoutSeconds},
        {"press InitMenuScript/ShowGameConfiguration/1", CommandKind::Press,
         "InitMenuScript/ShowGameConfiguration/1", "", Condition::Active, kDefaultTimeoutSeconds},
        {"type TallyhubManager/regiterEmail ${phone}@example.org", CommandKind::Type,
         "TallyhubManager/regiterEmail", "phone-2@example.org", Condition::Active,
         kDefaultTimeoutSeconds},
        {"type A/name \"Big Fish\"", CommandKind::Type, "A/name", "Big Fish", Condition::Active,
         kDefaultTimeoutSeconds},
        {"type A/name ${mail}", CommandKind::Type, "A/name", "a b@x.org", Condition::Active,
         kDefaultTimeoutSeconds},
        {"type A/name \"@home\"", CommandKind::Type, "A/name", "@home", Condition::Active,
         kDefaultTimeoutSeconds},
        {"type A/code @codes/${phone}.txt 90", CommandKind::TypeFile, "A/code", "codes/phone-2.txt",
         Condition::Active, 90},
        {"wait-for A/b", CommandKind::WaitFor, "A/b", "", Condition::Active,
         kDefaultTimeoutSeconds},
        {"wait-for A/b 3.5", CommandKind::WaitFor, "A/b", "", Condition::Active, 3.5},
        {"wait-for A/b inactive", CommandKind::WaitFor, "A/b", "", Condition::Inactive,
         kDefaultTimeoutSeconds},
        {"wait-for A/coins text=\"5 000\" 30", CommandKind::WaitFor, "A/coins", "5 000",
         Condition::Text, 30},
        {"expect A/b text=", CommandKind::Expect, "A/b", "", Condition::Text,
         kDefaultTimeoutSeconds},
        {"  expect A/b active  ", CommandKind::Expect, "A/b", "", Condition::Active,
         kDefaultTimeoutSeconds},
        {"scene MenuScene 60", CommandKind::Scene, "MenuScene", "", Condition::Active, 60},
        {"save A/code out/code.txt", CommandKind::Save, "A/code", "out/code.txt", Condition::Active,
         kDefaultTimeoutSeconds},
        {"wait-file ${phone}/go 45", CommandKind::WaitFile, "", "phone-2/go", Condition::Active,
         45},
        {"wait-file go", CommandKind::WaitFile, "", "go", Condition::Active,
         kDefaultTimeoutSeconds},
        {"sleep 0.25", CommandKind::Sleep, "", "", Condition::Active, 0.25},
        {"play", CommandKind::Play, "", "", Condition::Active, kDefaultPlaySeconds},
        {"play 90", CommandKind::Play, "", "", Condition::Active, 90},
        {"time-scale 20", CommandKind::TimeScale, "", "", Condition::Active, 20},
        {"wait-for A/code text!=Fetching... 30", CommandKind::WaitFor, "A/code", "Fetching...",
         Condition::NotText, 30},
        {"expect A/code text!=", CommandKind::Expect, "A/code", "", Condition::NotText,
         kDefaultTimeoutSeconds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parsed = parseScript(c.line, kVars);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        // The check has to stop the test here, because front() on an empty list is undefined.
        ASSERT_EQ(parsed.commands.size(), 1u);
        const Command& command = parsed.commands.front();
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.path, c.path);
        EXPECT_EQ(command.argument, c.argument);
        EXPECT_EQ(command.condition, c.condition);
        EXPECT_DOUBLE_EQ(command.seconds, c.seconds);
        // Lines are counted from 1.
        EXPECT_EQ(command.line, 1);
    }
}

TEST(ScriptParse, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
    const auto parsed = parseScript("# sign in\n\n   \r\npress A/b\r\n  # again\nsleep 1\n", {});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.commands.size(), 2u);
    EXPECT_EQ(parsed.commands[0].line, 4);
    // The source is kept without the carriage return, since failure messages quote it.
    EXPECT_EQ(parsed.commands[0].source, "press A/b");
    EXPECT_EQ(parsed.commands[1].line, 6);
}

TEST(ScriptParse, RefusesWhatCannotRunAndSaysWhere) {
    // Each line is paired with a part of the message it must give. A lone 3 after expect is read
    // as a condition, because that command takes no time-out. Plain typed text takes none either,
    // so a further word is one too many, whereas a file to type from may be followed by a time.
    // The word nan needs its own refusal, as common number parsers accept it.
    const std::pair<const char*, const char*> cases[] = {
        {"tap A/b", "unknown command \"tap\""},
        {"press", "usage: press PATH"},
        {"press A/b C/d", "usage: press PATH"},
        {"type A/b", "usage: type PATH"},
        {"type A/b two words", "too many words"},
        {"type A/b @f.txt soon", "bad time-out \"soon\""},
        {"wait-for A/b visible", "bad condition \"visible\""},
        {"wait-for A/b active -1", "bad time-out \"-1\""},
        {"wait-for A/b active 3 4", "usage: wait-for"},
        {"type A/b @f 3 4", "too many words"},
        {"expect A/b", "usage: expect"},
        {"expect A/b 3", "bad condition \"3\""},
        {"scene", "usage: scene NAME"},
        {"save A/b", "usage: save PATH FILE"},
        {"wait-file", "usage: wait-file FILE"},
        {"wait-file a 1 2", "usage: wait-file FILE"},
        {"sleep forever", "bad length \"forever\""},
        {"play soon", "bad time-out \"soon\""},
        {"play 60 A/b", "usage: play"},
        {"time-scale", "usage: time-scale X"},
        {"time-scale 0", "bad time scale \"0\""},
        {"time-scale 101", "bad time scale \"101\""},
        {"sleep nan", "bad length"},
        {"type A/b \"open", "unterminated quote"},
        {"type A/b ${emial}", "unknown variable ${emial}"},
        {"type A/b ${", "unterminated ${"},
        {"type A/b ${a!}", "bad variable name"},
    };
    for (const auto& [line, error] : cases) {
        SCOPED_TRACE(line);
        const auto parsed = parseScript(std::string("# first\n") + line + "\npress A/b\n", kVars);
        EXPECT_FALSE(parsed.ok());
        EXPECT_TRUE(parsed.commands.empty());
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(parsed.error.rfind("line 2: ", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(error), std::string::npos) << parsed.error;
    }
}

TEST(ScriptParse, VariablesNeedANameAndAnEqualsSign) {
    EXPECT_EQ(parseVariable("room=1234"), std::make_pair(std::string("room"), std::string("1234")));
    // The split is at the first equals sign, so a value may contain more of them.
    EXPECT_EQ(parseVariable("pass=a=b"), std::make_pair(std::string("pass"), std::string("a=b")));
    // An empty value is allowed, but the refusals below show that an empty name, a missing sign
    // and a space in the name are not.
    EXPECT_EQ(parseVariable("empty="), std::make_pair(std::string("empty"), std::string()));
    EXPECT_FALSE(parseVariable("=x"));
    EXPECT_FALSE(parseVariable("novalue"));
    EXPECT_FALSE(parseVariable("a b=c"));
}

}  // namespace
}  // namespace ludo::script
