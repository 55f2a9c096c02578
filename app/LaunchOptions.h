#pragma once
// The `ludo` command line: what the program was asked to do at start.

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/Log.h"
#include "state/Enums.h"

namespace ludo {
class GameManager;
}

namespace ludo::app {

struct LaunchOptions {
    bool help = false;
    bool printGlRenderer = false;  // internal: the renderer probe's child
    bool offline = false;
    MyGameMode mode = MyGameMode::Classic;
    int players = 4;
    int fee = 100;
    QString name = QStringLiteral("Player");
    QString serverHost;  // empty: the services run inside the game
    int serverPort = 0;
    bool serverTls = false;  // https:// or wss://: encrypted, the certificate checked
    QString serverCaFile;    // a private CA trusted for it, beside the system's
    QString screenshotFile;
    double screenshotAfter = 3.0;
    double timeScale = 1.0;
    QString scriptFile;      // drive the window by a phone script, then quit with its result
    QStringList scriptVars;  // NAME=VALUE for the script's ${NAME}
    QString replayFile;      // a kept match to show again instead of playing
    int windowWidth = 405;   // a phone's 9:16
    int windowHeight = 720;
    platform::LogLevel logLevel = platform::LogLevel::Warning;  // what the terminal shows
    QString language;  // empty: the player's choice, or the system's
};

struct ParsedLaunch {
    std::optional<LaunchOptions> options;  // nothing when the command line is refused
    QString error;
};

// `arguments` as QCoreApplication::arguments() gives them (the program first).
ParsedLaunch parseLaunchOptions(const QStringList& arguments);
// Why `name` cannot be a player's name, or empty when it can: any printable text of 1 to 24
// characters (emoji included), with no control character and something visible.
QString playerNameProblem(const QString& name);
QString launchHelpText();
// Puts an offline match's settings into the phone's state.
void applyLaunchOptions(const LaunchOptions& options, GameManager& game);

}  // namespace ludo::app
