// How long the game scene takes to load, and a lookup of a wired field, offscreen.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "engine/QtEngine.h"

namespace {

// Builds an engine with its settings file in a temporary directory and its window shown, then
// times two things on it: loading the game scene over and over, and looking up one path in a scene
// loaded beforehand. Both benchmarks call makeEngine before their timed loops.
std::unique_ptr<ludo::app::QtEngine> makeEngine(const QTemporaryDir& dir) {
    ludo::app::QtEngine::Options options;
    options.settingsFile = dir.filePath(QStringLiteral("ludo.conf"));
    auto engine = std::make_unique<ludo::app::QtEngine>(options);
    engine->window().show();
    return engine;
}

void LoadGameScene(benchmark::State& state) {
    QTemporaryDir dir;
    auto engine = makeEngine(dir);
    for (auto _ : state) {
        engine->loadSceneObjects("GameScene");
        // No event loop runs here, so objects queued with deleteLater would pile up from one load
        // to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(LoadGameScene)->Unit(benchmark::kMillisecond);

void FindWiredField(benchmark::State& state) {
    QTemporaryDir dir;
    auto engine = makeEngine(dir);
    engine->loadSceneObjects("GameScene");
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine->find("GameGUIController/PlayersPawns/3/objectsArray/2"));
    }
}
BENCHMARK(FindWiredField)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before QGuiApplication, which picks its platform plugin when constructed. A value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
