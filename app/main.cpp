// `ludo`: the game in a window.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>

#include "LaunchOptions.h"
#include "RendererChoice.h"
#include "Scenes.h"
#include "engine/QtEngine.h"
#include "platform/App.h"
#include "state/GameManager.h"

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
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
    QGuiApplication application(argc, argv);
    if (options.printGlRenderer) {
        std::fputs(qPrintable(ludo::app::openGlRenderer() + QLatin1Char('\n')), stdout);
        return 0;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("ludo-zarnico"));
    QCoreApplication::setApplicationName(QStringLiteral("ludo-zarnico"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ludo Zarnico"));

    const QString renderer = ludo::app::chooseRenderer(QCoreApplication::applicationFilePath());
    ludo::app::QtEngine::Options engineOptions;
    engineOptions.windowSize = QSize(options.windowWidth, options.windowHeight);
    engineOptions.preloadSounds = true;
    auto owned = std::make_unique<ludo::app::QtEngine>(engineOptions);
    ludo::app::QtEngine& engine = *owned;
    ludo::platform::App game(std::move(owned), ludo::platform::Services{});
    engine.setDispatcher([&game](const std::function<void()>& run) { game.run(run); });
    game.scheduler().setTimeScale(options.timeScale);
    ludo::app::registerScenes(game, engine, options);
    game.run([&]() { ludo::app::applyLaunchOptions(options, ludo::GameManager::Instance()); });
    game.log().write(renderer.toStdString());
    if (!options.serverHost.isEmpty()) {
        game.log().write("Server: " + options.serverHost.toStdString() + ":" +
                         std::to_string(options.serverPort));
    }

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
    game.run([&]() { game.loadSceneNow(options.offline ? "GameScene" : "LoginSplash"); });

    if (!options.screenshotFile.isEmpty()) {
        QTimer::singleShot(static_cast<int>(options.screenshotAfter * 1000), &engine, [&]() {
            const bool saved = engine.saveScreenshot(options.screenshotFile);
            engine.log().write(saved ? "Screenshot saved: " + options.screenshotFile.toStdString()
                                     : std::string("Screenshot failed"));
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return QGuiApplication::exec();
}
