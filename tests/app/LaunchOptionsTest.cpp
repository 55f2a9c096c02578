// The command line: what is accepted, what is refused with a reason, what reaches the game.

#include <gtest/gtest.h>

#include "LaunchOptions.h"
#include "state/GameManager.h"

namespace ludo::app::test {
namespace {

// Feeds argument lists to the command line parser and looks at what comes out: either filled
// options or an empty optional with a reason in the error text. This helper puts the program name
// in front, as a real command line has it, so the tests list just the arguments they care about.
// Two tests go one step further and apply the parsed options to a GameManager, since parsing alone
// does not touch the game.
ParsedLaunch parse(QStringList args) {
    args.prepend(QStringLiteral("ludo"));
    return parseLaunchOptions(args);
}

TEST(LaunchOptionsTest, OfflineMatchSettingsReachTheGame) {
    const auto parsed = parse({"--offline", "--mode", "Master", "--players", "2", "--fee", "500",
                               "--name", "Ana", "--time-scale", "8", "--server", "127.0.0.1:7000"});
    ASSERT_TRUE(parsed.options) << parsed.error.toStdString();
    const auto& o = *parsed.options;
    EXPECT_EQ(o.serverHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(o.serverPort, 7000);
    EXPECT_DOUBLE_EQ(o.timeScale, 8);
    GameManager game;
    // The match settings arrive in the game's own terms: two players set both the type and the
    // required count, and the fee of 500 becomes payoutCoins.
    applyLaunchOptions(o, game);
    EXPECT_TRUE(game.offlineMode);
    EXPECT_EQ(game.mode, MyGameMode::Master);
    EXPECT_EQ(game.type, MyGameType::TwoPlayer);
    EXPECT_EQ(game.requiredPlayers, 2);
    EXPECT_EQ(game.payoutCoins, 500);
    EXPECT_EQ(game.nameMy, std::optional<std::string>("Ana"));
}

TEST(LaunchOptionsTest, DefaultsAndScreenshot) {
    const auto parsed =
        parse({"--screenshot", "/tmp/x.png", "--after", "1.5", "--size", "1080x1920"});
    ASSERT_TRUE(parsed.options);
    EXPECT_FALSE(parsed.options->offline);
    // Not given on the command line, so this is the default.
    EXPECT_EQ(parsed.options->players, 4);
    EXPECT_EQ(parsed.options->screenshotFile, QStringLiteral("/tmp/x.png"));
    EXPECT_DOUBLE_EQ(parsed.options->screenshotAfter, 1.5);
    // The size is split at the x: 1080 is the width and 1920 the height.
    EXPECT_EQ(parsed.options->windowWidth, 1080);
    EXPECT_EQ(parsed.options->windowHeight, 1920);
    GameManager game;
    applyLaunchOptions(*parsed.options, game);
    EXPECT_FALSE(game.offlineMode) << "nothing changes without --offline";
}

TEST(LaunchOptionsTest, BadValuesAreRefusedWithAReason) {
    // Each row pairs arguments with a piece of text the error has to contain, so a refusal for
    // another reason does not pass. The rows sit at the edges: 25 letters are one more than a name
    // may have, 99999999999 does not fit in 32 bits, and 70000 lies above the highest port, 65535.
    // A NaN fails every ordered comparison, so a plain test for too small a value would let it
    // through. The zero-width name has characters but none that can be seen.
    const std::vector<std::pair<QStringList, const char*>> cases{
        {{"--mode", "Turbo"}, "--mode"},
        {{"--players", "3"}, "--players"},
        {{"--players", "x"}, "--players"},
        {{"--fee", "-5"}, "--fee"},
        {{"--fee", "99999999999"}, "--fee"},
        {{"--name", ""}, "--name"},
        {{"--name", QString(25, QLatin1Char('a'))}, "--name"},
        {{"--name", QStringLiteral("a\u0007b")}, "control"},
        {{"--name", QStringLiteral("\u200B\u2060")}, "visible"},
        {{"--name", QStringLiteral("x\uE000")}, "U+E000"},
        {{"--log-level", "loud"}, "--log-level"},
        {{"--language", "es"}, "--language"},
        {{"--language", "../de"}, "--language"},
        {{"--server", "localhost"}, "--server"},
        {{"--server", "localhost:0"}, "--server"},
        {{"--server", "localhost:70000"}, "--server"},
        {{"--time-scale", "0"}, "--time-scale"},
        {{"--time-scale", "nan"}, "--time-scale"},
        {{"--after", "-1"}, "--after"},
        {{"--size", "100"}, "--size"},
        {{"--size", "10x10"}, "--size"},
        {{"--bogus"}, "bogus"},
        {{"stray"}, "stray"},
    };
    for (const auto& [args, why] : cases) {
        const auto parsed = parse(args);
        // A refused line yields no options at all, not a partly filled set.
        EXPECT_FALSE(parsed.options) << args.join(' ').toStdString();
        EXPECT_TRUE(parsed.error.contains(QLatin1StringView(why)))
            << args.join(' ').toStdString() << ": " << parsed.error.toStdString();
    }
}

TEST(LaunchOptionsTest, NamesAreCountedByCharacterAndMayHoldEmoji) {
    const QString grinning = QString::fromUcs4(U"\U0001F600");
    // One family sign made of three people and two joiners: five code points in eight UTF-16
    // units. The joiner is invisible, yet a name may hold it between visible characters.
    const QString family = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467");
    for (const QString& name : {QStringLiteral("Ana") + grinning, family,
                                QStringLiteral("Zoë Ñandú"), QStringLiteral("Łukasz 李")}) {
        const auto parsed = parse({"--name", name});
        ASSERT_TRUE(parsed.options) << name.toStdString() << ": " << parsed.error.toStdString();
        // The name comes back unchanged, with neither accents nor joiners dropped.
        EXPECT_EQ(parsed.options->name, name);
    }
    // Each of these emoji takes two UTF-16 units, so a limit measured with QString::size() would
    // already stop at twelve.
    QString twentyFourEmoji;
    for (int i = 0; i < 24; ++i) {
        twentyFourEmoji += grinning;
    }
    EXPECT_TRUE(parse({"--name", twentyFourEmoji}).options) << "24 characters, 48 UTF-16 units";
    // The twenty-fifth character is the first one too many.
    EXPECT_FALSE(parse({"--name", twentyFourEmoji + grinning}).options);
}

TEST(LaunchOptionsTest, LogLevelDefaultsToWarnings) {
    EXPECT_EQ(parse({}).options->logLevel, platform::LogLevel::Warning);
    EXPECT_EQ(parse({"--log-level", "debug"}).options->logLevel, platform::LogLevel::Debug);
}

TEST(LaunchOptionsTest, LanguageIsThePlayersUnlessOneIsGiven) {
    // An empty language means that none was forced, which leaves the player's own choice in force.
    EXPECT_TRUE(parse({}).options->language.isEmpty());
    EXPECT_EQ(parse({"--language", "fr"}).options->language, QStringLiteral("fr"));
}

TEST(LaunchOptionsTest, HelpNamesEveryOption) {
    const QString help = launchHelpText();
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: ludo")));
    // The list is written out by hand, so a new option needs an entry here before its help text is
    // covered.
    for (const char* o :
         {"--offline", "--mode", "--players", "--fee", "--name", "--server", "--screenshot",
          "--after", "--time-scale", "--size", "--log-level", "--language", "--help"}) {
        EXPECT_TRUE(help.contains(QLatin1StringView(o))) << o;
    }
}

}  // namespace
}  // namespace ludo::app::test
