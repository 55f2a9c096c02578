/*
 * Gives window tests a running engine and a way to wait on it. One fixture holds the engine
 * itself; the other moves it into an app, keeps a plain pointer to it and routes its events
 * through the app with a dispatcher. Both point settings and caches at a temporary folder, show
 * the window, wait until it is exposed and then start the engine. Tests then poll for results with
 * waitFor, which keeps events flowing between checks.
 */
#pragma once
// An engine in a window of its own, with its settings and caches in a temporary folder.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "engine/QtEngine.h"
#include "engine/QtUiObject.h"
#include "platform/App.h"

namespace ludo::app::test {

// Runs the event loop (frames included) until `done` or `ms` passed.
inline bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds succeeds even with ms at
    // 0.
    while (!done()) {
        if (t.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
    return true;
}

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The variable belongs to the whole process, so it is set before the engine is made and
        // stays set until another SetUp replaces it.
        qputenv("XDG_CACHE_HOME", dir_.filePath(QStringLiteral("cache")).toUtf8());
        QtEngine::Options options;
        options.settingsFile = dir_.filePath(QStringLiteral("ludo.conf"));
        options.seed = 7;
        engine_ = std::make_unique<QtEngine>(options);
        engine_->log().setCapture(true);
        engine_->window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&engine_->window()));
        engine_->start();
    }
    void TearDown() override { engine_.reset(); }

    QtEngine& engine() { return *engine_; }
    QString tempPath(const QString& name) const { return dir_.filePath(name); }

    QtUiObject& object(std::string_view path) {
        auto* found = engine_->find(path);
        EXPECT_NE(found, nullptr) << "missing scene object " << path;
        if (found == nullptr) {
            // EXPECT_NE records the failure but lets the test go on; the throw stops it, because a
            // reference cannot stand for a missing object.
            throw std::runtime_error("missing scene object " + std::string(path));
        }
        return static_cast<QtUiObject&>(*found);
    }

    // The QML log lines (errors and warnings reported while loading).
    std::vector<std::string> qmlErrors() const {
        std::vector<std::string> out;
        for (const auto& line : engine_->log().lines()) {
            // rfind with position 0 is a prefix test, while the second phrase may stand anywhere
            // in the line.
            if (line.rfind("QML:", 0) == 0 || line.find("has no QML") != std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<QtEngine> engine_;
};

// The game's app on an engine in a window of its own: the engine's events run inside the app.
class AppFixture : public ::testing::Test {
protected:
    explicit AppFixture(int seed) : seed_(seed) {}

    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("XDG_CACHE_HOME", dir_.filePath(QStringLiteral("cache")).toUtf8());
        QtEngine::Options options;
        options.settingsFile = dir_.filePath(QStringLiteral("ludo.conf"));
        options.seed = seed_;
        auto owned = std::make_unique<QtEngine>(options);
        engine_ = owned.get();
        engine_->log().setCapture(true);
        app_ = std::make_unique<platform::App>(std::move(owned), platform::Services{});
        // The handler calls through app_, so it is set once the app exists and before start lets
        // events run.
        engine_->setDispatcher([this](const std::function<void()>& run) { app_->run(run); });
        engine_->window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&engine_->window()));
        engine_->start();
    }
    void TearDown() override {
        // The app owns the engine, so engine_ must not be used after this reset and is cleared
        // next.
        app_.reset();
        engine_ = nullptr;
    }

    QTemporaryDir dir_;
    QtEngine* engine_ = nullptr;
    std::unique_ptr<platform::App> app_;

private:
    int seed_;
};

}  // namespace ludo::app::test
