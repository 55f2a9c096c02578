// `ludo`: the game in a window.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlContext>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

#include "GameServices.h"
#include "LaunchOptions.h"
#include "RendererChoice.h"
#include "Scenes.h"
#include "ScriptDriver.h"
#include "engine/DesktopNotifications.h"
#include "engine/QtEngine.h"
#include "platform/App.h"
#include "replay/ReplayController.h"
#include "server/matchlog/MatchFile.h"
#include "services/DesktopServices.h"
#include "services/SandboxSignInWindow.h"
#include "state/GameManager.h"

namespace {

// An offline match needs no network. Otherwise the game talks to the shared server it was given,
// or hosts the services itself; when that fails it still opens, and the log says why.
ludo::platform::Services connectServices(ludo::app::QtEngine& engine,
                                         const ludo::app::LaunchOptions& options,
                                         std::unique_ptr<ludo::app::EmbeddedServer>& embedded) {
    // A replay counts as offline too, since its match comes from a file. Empty services are a
    // valid result here, the same as after a failure below.
    if (options.offline || !options.replayFile.isEmpty()) {
        return {};
    }
    const auto dataDir = ludo::app::gameDataDir();
    try {
        if (!options.serverHost.isEmpty()) {
            const ludo::platform::net::ServerEndpoint endpoint{
                options.serverHost.toStdString(), static_cast<std::uint16_t>(options.serverPort),
                options.serverTls, options.serverCaFile.toStdString()};
            engine.log().write("Services: " + std::string(endpoint.tls ? "https://" : "http://") +
                               endpoint.host + ":" + std::to_string(endpoint.port));
            // This only logs a notice; the connection is still set up.
            if (!ludo::platform::net::passwordsMayTravelTo(endpoint)) {
                engine.log().write(
                    "Services: the connection is not encrypted; e-mail sign-in is refused on it");
            }
            return ludo::app::makeServerServices(engine, endpoint, ludo::app::defaultServiceIds(),
                                                 dataDir);
        }
        const auto serverDir = dataDir / "embedded-server";
        auto opened = ludo::app::openEmbeddedServices(serverDir);
        const std::string where = "127.0.0.1:" + std::to_string(opened.port);
        engine.log().write(
            opened.hosted
                ? "Services: in this process on " + where + ", data in " + serverDir.string()
                : "Services: another game on this machine hosts them for " + serverDir.string() +
                      ", on " + where + "; they end when that game ends");
        // Moved to the caller's pointer so that the server outlives this function. The log text
        // above has to test `hosted` before the move empties it. When another process hosts the
        // services, `embedded` stays null and this game is only a client on the loopback port.
        embedded = std::move(opened.hosted);
        return ludo::app::makeServerServices(engine, "127.0.0.1", opened.port, opened.ids, dataDir);
    } catch (const std::exception& error) {
        // makeServerServices can throw after the server was handed over, so the server is dropped
        // here rather than left running without a client.
        embedded.reset();
        engine.log().write(std::string("Services unavailable: ") + error.what());
        return {};
    }
}

// Qt aborts with its own message when no window system answers; say plainly what to do instead.
bool hasDisplay() {
    // Looks at the environment only and opens no connection, so a DISPLAY naming a server that
    // does not answer still passes.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) {
        return true;  // offscreen, vnc, eglfs... need no desktop session
    }
    // With Wayland asked for by name, DISPLAY alone is not enough. With no platform named, either
    // variable will do.
    if (platform.startsWith("wayland")) {
        return !qgetenv("WAYLAND_DISPLAY").isEmpty();
    }
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

}  // namespace

// Everything that can be refused is checked before a window exists: bad options, an unreadable
// script or replay and a missing display all return 2. After that the order is engine, App,
// services, scenes, window, first scene, event loop.
int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    // Started first, so the time to the first game frame logged below includes reading the options
    // and building the engine.
    sinceStart.start();
    // The command line is read before the window system is reached, so --help and refused
    // options work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const auto parsed = ludo::app::parseLaunchOptions(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "ludo: %s\n\n%s", qPrintable(parsed.error),
                     qPrintable(ludo::app::launchHelpText()));
        return 2;
    }
    const ludo::app::LaunchOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(qPrintable(ludo::app::launchHelpText()), stdout);
        return 0;
    }
    std::optional<std::vector<ludo::script::Command>> script;
    if (!options.scriptFile.isEmpty()) {
        QString error;
        // Parsed in full before the window opens, so a mistake in the script ends the run at once
        // instead of in the middle of a game.
        script = ludo::app::loadScript(options.scriptFile, options.scriptVars, error);
        if (!script) {
            std::fprintf(stderr, "ludo: %s\n", qPrintable(error));
            return 2;
        }
    }
    std::optional<ludo::server::MatchRecord> replayMatch;
    if (!options.replayFile.isEmpty()) {
        auto read = ludo::matchlog::readMatchFile(options.replayFile.toStdString());
        if (!read.match) {
            std::fprintf(stderr, "ludo: --replay %s: %s\n", qPrintable(options.replayFile),
                         read.error.c_str());
            return 2;
        }
        replayMatch = std::move(read.match);
    }
    if (!hasDisplay()) {
        std::fputs(
            "ludo: no display to open a window on: set DISPLAY (or WAYLAND_DISPLAY), or run "
            "with QT_QPA_PLATFORM=offscreen\n",
            stderr);
        return 2;
    }
    QGuiApplication application(argc, argv);
    // Has to wait for the application object, since Qt cannot create an OpenGL context without
    // one.
    if (options.printGlRenderer) {
        std::fputs(qPrintable(ludo::app::openGlRenderer() + QLatin1Char('\n')), stdout);
        return 0;
    }
    // Set before the engine is made, because Qt builds an application's standard directories from
    // these names.
    QCoreApplication::setOrganizationName(QStringLiteral("ludo-zarnico"));
    QCoreApplication::setApplicationName(QStringLiteral("ludo-zarnico"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ludo Zarnico"));

    // Qt Quick settles its graphics backend with the first window, so this comes before the engine
    // creates its view. The returned text is logged once the game exists.
    const QString renderer = ludo::app::chooseRenderer(QCoreApplication::applicationFilePath());
    ludo::app::QtEngine::Options engineOptions;
    engineOptions.windowSize = QSize(options.windowWidth, options.windowHeight);
    engineOptions.preloadSounds = true;
    engineOptions.terminalLevel = options.logLevel;
    engineOptions.logFile = ludo::app::gameDataDir() / "ludo.log";
    auto owned = std::make_unique<ludo::app::QtEngine>(engineOptions);
    // The App takes over the pointer below, but the engine itself does not move, so this reference
    // stays good for as long as `game` lives.
    ludo::app::QtEngine& engine = *owned;
    if (!options.language.isEmpty()) {
        engine.languages().overrideForRun(options.language);
    }
    // A peer that goes away mid-write must not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    // Locals are destroyed in reverse order, so what the game still uses while it shuts down must
    // be declared above `game`.
    std::unique_ptr<ludo::app::EmbeddedServer> embedded;              // outlives the game's clients
    std::unique_ptr<ludo::app::ReplayController> replay;              // outlives the QML
    ludo::app::SandboxSignInWindow socialSignIn(engine.qmlEngine());  // the network's own window
    ludo::platform::App game(std::move(owned), ludo::platform::Services{});
    // Made inside the App, so the work the clients schedule runs in it.
    game.run([&]() {
        auto services = connectServices(engine, options, embedded);
        ludo::app::addDesktopServices(services, engine, socialSignIn);
        services.notifications = std::make_unique<ludo::app::DesktopNotifications>(
            ludo::app::gameDataDir() / "reminders.json",
            [&engine](const std::string& line) { engine.log().write(line); });
        game.services() = std::move(services);
    });
    // Set before any scene is loaded, so the first callback from QML already runs with this App as
    // the current one.
    engine.setDispatcher([&game](const std::function<void()>& run) { game.run(run); });
    game.scheduler().setTimeScale(options.timeScale);
    ludo::app::registerScenes(game, engine, options);
    if (replayMatch) {
        replay = std::make_unique<ludo::app::ReplayController>(std::move(*replayMatch));
        // Must come before the scene is loaded, as its QML looks the name up in the context. The
        // context does not own the object, which is why `replay` has to outlive the QML.
        engine.qmlEngine().rootContext()->setContextProperty(QStringLiteral("Replay"),
                                                             replay.get());
        // The setup function is empty: the scene gets no game logic from here, and the controller
        // supplies the match.
        game.registerScene("ReplayScene", [](ludo::platform::App&) {});
    }
    game.run([&]() { ludo::app::applyLaunchOptions(options, ludo::GameManager::Instance()); });
    game.log().write(renderer.toStdString());

    // Direct, so the time is taken as the frame is swapped and not when a queued call gets its
    // turn. Earlier scenes swap frames as well, hence the check of the name; `reported` lives
    // inside the lambda and keeps it to one line for the run. When the game opens on the sign-in
    // scene, the figure includes the time spent there.
    QObject::connect(
        &engine.window(), &QQuickWindow::frameSwapped, &engine,
        [&engine, &sinceStart, reported = false]() mutable {
            if (!reported && engine.sceneName() == "GameScene") {
                reported = true;
                engine.log().write("First frame of the game scene after " +
                                   std::to_string(sinceStart.elapsed()) + " ms");
            }
        },
        Qt::DirectConnection);

    engine.window().show();
    engine.start();
    game.run([&]() {
        // A replay wins over the offline option when both are given.
        game.loadSceneNow(replay ? "ReplayScene" : options.offline ? "GameScene" : "LoginSplash");
    });
    if (replay) {
        // Started after its scene is loaded, so the first moves find the board's QML in place.
        replay->play();
    }

    // Declared after `game` and so destroyed before it, and kept at this level because it must
    // live through the event loop and give its result afterwards.
    std::unique_ptr<ludo::app::ScriptDriver> scriptDriver;
    if (script) {
        scriptDriver =
            std::make_unique<ludo::app::ScriptDriver>(game, std::move(*script), sinceStart);
        scriptDriver->start();
    }
    if (!options.screenshotFile.isEmpty()) {
        // The option is in seconds and the timer in milliseconds: 1.5 becomes 1500. Capturing
        // main's locals by reference works because the timer can fire only inside exec() below.
        QTimer::singleShot(static_cast<int>(options.screenshotAfter * 1000), &engine, [&]() {
            const bool saved = engine.saveScreenshot(options.screenshotFile);
            engine.log().write(saved ? "Screenshot saved: " + options.screenshotFile.toStdString()
                                     : std::string("Screenshot failed"));
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    const int exitCode = QGuiApplication::exec();
    // A script's result replaces the event loop's code, so with both a script and a screenshot,
    // the 0 or 1 passed to exit() above only ends the loop.
    return scriptDriver ? scriptDriver->result() : exitCode;
}
