/*
 * Turns the command line into a LaunchOptions value or a reason for refusing it, and writes an
 * offline match's settings into the GameManager. One option table feeds both the parser and the
 * help text, so an option added there appears in both. Parsing stops at the first bad option, and
 * an option left out keeps the struct's default. Checks that span two options depend on the order
 * of the blocks: the CA file is judged after the server, and the replay file after offline and
 * script.
 */
#include "LaunchOptions.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

#include "engine/Languages.h"
#include "net/ServerEndpoint.h"

#include "state/GameManager.h"

namespace ludo::app {

namespace {

// The refusal text in playerNameProblem is built from this number, but the comment in the header
// spells it out.
constexpr int kMaxNameLength = 24;
// The refusal text of --time-scale spells this limit out, so the two change together.
constexpr double kMaxTimeScale = 1000;

// Built apart from the table because the flag has to be set on a finished option. Hidden options
// are still parsed; they are only left out of the help text.
QCommandLineOption probeOption() {
    QCommandLineOption probe(QStringLiteral("print-gl-renderer"),
                             QStringLiteral("Print the OpenGL renderer and exit."));
    probe.setFlags(QCommandLineOption::HiddenFromHelp);
    return probe;
}

// An entry with a third string takes a value, one without is a plain switch. The ranges and
// defaults in the descriptions are plain text, so they must be kept in step with the checks in
// parseLaunchOptions and the defaults in LaunchOptions.
QList<QCommandLineOption> optionList() {
    return {
        probeOption(),
        {QStringLiteral("help"), QStringLiteral("Show this help and exit.")},
        {QStringLiteral("offline"), QStringLiteral("Start an offline match against bots.")},
        {QStringLiteral("mode"), QStringLiteral("Offline game mode: Classic, Master or Quick."),
         QStringLiteral("MODE")},
        {QStringLiteral("players"), QStringLiteral("Offline seats: 2 or 4."), QStringLiteral("N")},
        {QStringLiteral("fee"), QStringLiteral("Offline entry fee in coins."), QStringLiteral("N")},
        {QStringLiteral("name"), QStringLiteral("Your name in an offline match."),
         QStringLiteral("NAME")},
        {QStringLiteral("server"),
         QStringLiteral("Join a shared ludo-server: https://HOST[:PORT] (encrypted) or HOST:PORT."),
         QStringLiteral("ADDRESS")},
        {QStringLiteral("server-ca"),
         QStringLiteral("Trust the https server's certificates signed by this CA (PEM file)."),
         QStringLiteral("FILE")},
        {QStringLiteral("screenshot"),
         QStringLiteral("Save a picture of the window to FILE, then quit."),
         QStringLiteral("FILE")},
        {QStringLiteral("after"), QStringLiteral("Seconds to wait before the screenshot (3)."),
         QStringLiteral("SECONDS")},
        {QStringLiteral("size"), QStringLiteral("Window size in pixels (405x720)."),
         QStringLiteral("WIDTHxHEIGHT")},
        {QStringLiteral("time-scale"),
         QStringLiteral("Play game time X times faster (for tests and recordings)."),
         QStringLiteral("X")},
        {QStringLiteral("script"),
         QStringLiteral("Run a phone script in the window; exit 0 when it passes, 1 when a line "
                        "fails, 2 when it cannot be read."),
         QStringLiteral("FILE")},
        {QStringLiteral("var"), QStringLiteral("Set ${NAME} in the script (repeatable)."),
         QStringLiteral("NAME=VALUE")},
        {QStringLiteral("language"),
         QStringLiteral("Show the game in en, de or fr for this run (the settings' choice is "
                        "kept)."),
         QStringLiteral("CODE")},
        {QStringLiteral("replay"),
         QStringLiteral("Show a kept match again (a file of ludo-server --export-match); exit 2 "
                        "when it cannot be read."),
         QStringLiteral("FILE")},
        {QStringLiteral("log-level"),
         QStringLiteral("What the terminal shows: debug, info, warning (default) or error. "
                        "The log file keeps every line."),
         QStringLiteral("LEVEL")},
    };
}

// Both limits are inclusive. With 2 and 4, "4" gives 4, while "5", "4.0" and an empty text give
// nothing.
std::optional<int> wholeNumber(const QString& text, int min, int max) {
    bool ok = false;
    // Read in 64 bits, so a number too big for int is compared with the limits as it is instead of
    // being cut down first. One too big even for 64 bits clears ok.
    const qlonglong n = text.toLongLong(&ok);
    if (!ok || n < min || n > max) {
        return std::nullopt;
    }
    return static_cast<int>(n);
}

std::optional<double> realNumber(const QString& text, double min, double max) {
    bool ok = false;
    const double x = text.toDouble(&ok);
    if (!ok || !std::isfinite(x) || x < min || x > max) {
        return std::nullopt;
    }
    return x;
}

// The empty options are what tells a caller that the command line was refused.
ParsedLaunch refuse(const QString& why) {
    return ParsedLaunch{std::nullopt, why};
}

}  // namespace

QString launchHelpText() {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Ludo Zarnico: Ludo for two or four players."));
    parser.addOptions(optionList());
    QString text = parser.helpText();
    // Qt's help starts with "Usage: <program>"; ours is always `ludo`.
    text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: ludo"));
    return text;
}

// --help is only recorded here, so a bad option beside it still refuses the whole line. When an
// option is given twice, value() returns the last one; --var is read with values() and keeps them
// all.
ParsedLaunch parseLaunchOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.addOptions(optionList());
    // parse() reports an unknown option or a missing value by returning false, where process()
    // would print the message and end the program itself.
    if (!parser.parse(arguments)) {
        return refuse(parser.errorText());
    }
    // The parser has already skipped the program's name, so what is left is a stray word, such as
    // "offline" typed without its dashes.
    if (!parser.positionalArguments().isEmpty()) {
        return refuse(QStringLiteral("Unexpected argument: ") + parser.positionalArguments()[0]);
    }
    LaunchOptions o;
    o.help = parser.isSet(QStringLiteral("help"));
    o.printGlRenderer = parser.isSet(QStringLiteral("print-gl-renderer"));
    o.offline = parser.isSet(QStringLiteral("offline"));
    if (parser.isSet(QStringLiteral("mode"))) {
        const auto mode = parseGameMode(parser.value(QStringLiteral("mode")).toStdString());
        if (!mode) {
            return refuse(QStringLiteral("--mode must be Classic, Master or Quick"));
        }
        o.mode = *mode;
    }
    if (parser.isSet(QStringLiteral("players"))) {
        const auto n = wholeNumber(parser.value(QStringLiteral("players")), 2, 4);
        // The range from 2 to 4 lets 3 through, so it is refused separately. applyLaunchOptions
        // relies on this: it treats whatever is not 2 as a four-player game.
        if (!n || *n == 3) {
            return refuse(QStringLiteral("--players must be 2 or 4"));
        }
        o.players = *n;
    }
    if (parser.isSet(QStringLiteral("fee"))) {
        const auto n = wholeNumber(parser.value(QStringLiteral("fee")), 0, 100'000'000);
        if (!n) {
            return refuse(QStringLiteral("--fee must be a whole number from 0 to 100000000"));
        }
        o.fee = *n;
    }
    if (parser.isSet(QStringLiteral("name"))) {
        // Trimmed before the check, so outer spaces do not count towards the length, and a name of
        // spaces alone becomes empty and is refused.
        const QString name = parser.value(QStringLiteral("name")).trimmed();
        // The problem text starts with "must", so the prefix completes the sentence: "--name must
        // have 1 to 24 characters".
        if (const QString problem = playerNameProblem(name); !problem.isEmpty()) {
            return refuse(QStringLiteral("--name ") + problem);
        }
        o.name = name;
    }
    if (parser.isSet(QStringLiteral("server"))) {
        std::string problem;
        const auto endpoint = platform::net::parseServerAddress(
            parser.value(QStringLiteral("server")).toStdString(), problem);
        if (!endpoint) {
            return refuse(QStringLiteral("--server: ") + QString::fromStdString(problem));
        }
        // The three fields come from the same parsed address. Without --server the encryption flag
        // stays false, which the CA check below counts on.
        o.serverHost = QString::fromStdString(endpoint->host);
        o.serverPort = endpoint->port;
        o.serverTls = endpoint->tls;
    }
    if (parser.isSet(QStringLiteral("server-ca"))) {
        o.serverCaFile = parser.value(QStringLiteral("server-ca"));
        // One test covers two cases, no --server at all and one that is not encrypted. The place
        // of the options on the command line does not matter, since their values are read after
        // the whole line was parsed.
        if (!o.serverTls) {
            return refuse(
                QStringLiteral("--server-ca needs an encrypted --server https://HOST:PORT"));
        }
        const QFileInfo ca(o.serverCaFile);
        // isFile also turns away a directory and an empty value. The contents are not looked at
        // here.
        if (!ca.isFile() || !ca.isReadable()) {
            return refuse(QStringLiteral("--server-ca: cannot read ") + o.serverCaFile);
        }
    }
    if (parser.isSet(QStringLiteral("screenshot"))) {
        o.screenshotFile = parser.value(QStringLiteral("screenshot"));
        // "--screenshot=" counts as set but carries no name. Without this refusal the field would
        // look just as it does when the option is absent.
        if (o.screenshotFile.isEmpty()) {
            return refuse(QStringLiteral("--screenshot needs a file name"));
        }
    }
    if (parser.isSet(QStringLiteral("after"))) {
        const auto s = realNumber(parser.value(QStringLiteral("after")), 0, 3600);
        if (!s) {
            return refuse(QStringLiteral("--after must be a number of seconds from 0 to 3600"));
        }
        o.screenshotAfter = *s;
    }
    if (parser.isSet(QStringLiteral("size"))) {
        const QStringList parts = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
        // Anything but two parts leaves both numbers empty, so one message covers a wrong shape
        // and a wrong range. "405x720" gives 405 and 720; "405" and "1x2x3" fail on the number of
        // parts, "80x720" on the smallest width.
        const auto w = parts.size() == 2 ? wholeNumber(parts[0], 90, 8192) : std::nullopt;
        const auto h = parts.size() == 2 ? wholeNumber(parts[1], 160, 8192) : std::nullopt;
        if (!w || !h) {
            return refuse(QStringLiteral("--size must be WIDTHxHEIGHT, from 90x160 to 8192x8192"));
        }
        o.windowWidth = *w;
        o.windowHeight = *h;
    }
    if (parser.isSet(QStringLiteral("time-scale"))) {
        const auto x = realNumber(parser.value(QStringLiteral("time-scale")), 0, kMaxTimeScale);
        // The lower limit of realNumber is inclusive, so 0 gets through it and is refused here.
        if (!x || *x <= 0) {
            return refuse(QStringLiteral("--time-scale must be above 0 and at most 1000"));
        }
        o.timeScale = *x;
    }
    if (parser.isSet(QStringLiteral("script"))) {
        o.scriptFile = parser.value(QStringLiteral("script"));
        if (o.scriptFile.isEmpty()) {
            return refuse(QStringLiteral("--script needs a file name"));
        }
    }
    o.scriptVars = parser.values(QStringLiteral("var"));
    for (const QString& variable : o.scriptVars) {
        // The equals sign needs at least one character before it: "=5" finds it at 0 and "A" gives
        // -1, both refused, while "A=" passes with an empty value. loadScript skips a variable it
        // cannot parse without a message, so a bad shape has to be reported here.
        if (variable.indexOf(QLatin1Char('=')) <= 0) {
            return refuse(QStringLiteral("--var must be NAME=VALUE"));
        }
    }
    if (parser.isSet(QStringLiteral("language"))) {
        o.language = parser.value(QStringLiteral("language"));
        // The list supplies both the test and the message, and the comparison minds upper and
        // lower case. The help text names the codes by hand.
        if (!Languages::codes().contains(o.language)) {
            return refuse(QStringLiteral("--language must be one of: ") +
                          Languages::codes().join(QStringLiteral(", ")));
        }
    }
    if (parser.isSet(QStringLiteral("replay"))) {
        o.replayFile = parser.value(QStringLiteral("replay"));
        if (o.replayFile.isEmpty()) {
            return refuse(QStringLiteral("--replay needs a file name"));
        }
        // Both fields were filled above, so this test has to stay below their blocks. An empty
        // script name was refused there, so an empty field here means that --script was not given.
        if (o.offline || !o.scriptFile.isEmpty()) {
            return refuse(QStringLiteral("--replay goes without --offline and --script"));
        }
    }
    if (parser.isSet(QStringLiteral("log-level"))) {
        const auto level =
            platform::parseLogLevel(parser.value(QStringLiteral("log-level")).toStdString());
        if (!level) {
            return refuse(QStringLiteral("--log-level must be debug, info, warning or error"));
        }
        o.logLevel = *level;
    }
    return ParsedLaunch{o, {}};
}

// Returns the rest of a sentence, to which the caller adds the subject. Length is judged first,
// then the characters from left to right, then visibility, and the first problem found is the one
// reported. The name is not trimmed here.
QString playerNameProblem(const QString& name) {
    // Counted and checked by code point: an emoji is one character, not two halves.
    const QList<uint> codePoints = name.toUcs4();
    if (codePoints.isEmpty() || codePoints.size() > kMaxNameLength) {
        return QStringLiteral("must have 1 to %1 characters").arg(kMaxNameLength);
    }
    bool visible = false;
    for (const uint c : codePoints) {
        const auto category = QChar::category(static_cast<char32_t>(c));
        // Other_Format is not among the refused categories, because the U+200D that joins several
        // emoji into one belongs to it.
        if (category == QChar::Other_Control || category == QChar::Other_Surrogate ||
            category == QChar::Other_NotAssigned || category == QChar::Other_PrivateUse) {
            // The code is padded to four digits: a tab inside the name is reported as U+0009.
            return QStringLiteral("must not hold control or unassigned characters (U+%1)")
                .arg(QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')));
        }
        // Spaces and format characters are allowed but do not count as visible, so a name made of
        // U+200D alone gets through this loop and is refused after it.
        if (category != QChar::Other_Format && !QChar::isSpace(static_cast<char32_t>(c))) {
            visible = true;
        }
    }
    if (!visible) {
        return QStringLiteral("must hold something visible, not only spaces or invisible marks");
    }
    return {};
}

// Does nothing without --offline, so --players or --fee given alone is checked by the parser but
// changes nothing here.
void applyLaunchOptions(const LaunchOptions& options, GameManager& game) {
    if (!options.offline) {
        return;
    }
    game.offlineMode = true;
    game.mode = options.mode;
    // Type and requiredPlayers come from the same number and have to agree.
    game.type = options.players == 2 ? MyGameType::TwoPlayer : MyGameType::FourPlayer;
    game.requiredPlayers = options.players;
    game.payoutCoins = options.fee;
    game.nameMy = options.name.toStdString();
    // Nobody signed in: the first of our avatars, as the panels and results show it.
    if (game.avatarMy.empty()) {
        game.avatarMy = platform::Picture{"avatar:0"};
    }
}

}  // namespace ludo::app
