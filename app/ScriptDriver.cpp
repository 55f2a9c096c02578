/*
 * Loads a phone script and plays it in the window from a timer on the event loop. loadScript turns
 * the file and the --var values into commands, and each tick polls the runner once with the
 * seconds since the program's start. When the runner is done, step() asks the loop to exit;
 * result() gives the verdict after the loop, whatever ended it.
 */
#include "ScriptDriver.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <map>
#include <string>

namespace ludo::app {

namespace {
constexpr int kFailed = 1;
}

std::optional<std::vector<script::Command>> loadScript(const QString& file,
                                                       const QStringList& variables,
                                                       QString& error) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(file, in.errorString());
        return std::nullopt;
    }
    // The window is one phone; a script written for `ludo-sim phone` may name it.
    std::map<std::string, std::string> values{{"phone", "1"}};
    for (const QString& variable : variables) {
        if (auto parsed = script::parseVariable(variable.toStdString())) {
            // A later value replaces an earlier one, so --var phone=2 overrides the default above.
            values[parsed->first] = parsed->second;
        }
    }
    auto parsed = script::parseScript(in.readAll().toStdString(), values);
    if (!parsed.ok()) {
        error = file + QStringLiteral(": ") + QString::fromStdString(parsed.error);
        return std::nullopt;
    }
    return std::move(parsed.commands);
}

// The clock is kept by reference, so the caller's timer must outlive the driver.
ScriptDriver::ScriptDriver(platform::App& app, std::vector<script::Command> commands,
                           const QElapsedTimer& sinceStart)
    : runner_(app, std::move(commands), "window"), sinceStart_(sinceStart) {
    // 16 ms makes about 60 polls a second.
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, &ScriptDriver::step);
}

// The first step runs from the event loop: an exit asked for before the loop runs is lost.
void ScriptDriver::start() {
    timer_.start();
}

int ScriptDriver::result() {
    // Still running here means that something else ended the loop. A failure found by step() was
    // printed there, so only the aborted run is printed here.
    if (runner_.status() == script::ScriptRunner::Status::Running) {
        runner_.abort("the game quit before the script ended",
                      static_cast<double>(sinceStart_.nsecsElapsed()) / 1e9);
        std::fprintf(stderr, "%s\n", runner_.failure().c_str());
    }
    return runner_.status() == script::ScriptRunner::Status::Passed ? 0 : kFailed;
}

void ScriptDriver::step() {
    const double wall = static_cast<double>(sinceStart_.nsecsElapsed()) / 1e9;
    const auto status = runner_.poll(wall);
    if (status == script::ScriptRunner::Status::Running) {
        return;
    }
    // Stopped before the exit is asked for, so no later tick polls a finished runner.
    timer_.stop();
    if (status == script::ScriptRunner::Status::Failed) {
        std::fprintf(stderr, "%s\n", runner_.failure().c_str());
        QCoreApplication::exit(kFailed);
        return;
    }
    std::fprintf(stdout, "script passed %.3f s after the start\n", runner_.finishedAt());
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

}  // namespace ludo::app
