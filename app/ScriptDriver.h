#pragma once
// `ludo --script FILE`: the phone script language run against the window's own objects, one
// step a frame on the main thread; the program quits with the script's result.

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <optional>
#include <vector>

#include "script/Script.h"
#include "script/ScriptRunner.h"

namespace ludo::platform {
class App;
}

namespace ludo::app {

// The script's commands, or nothing with `error` set (the program exits 2 then).
std::optional<std::vector<script::Command>> loadScript(const QString& file,
                                                       const QStringList& variables,
                                                       QString& error);

class ScriptDriver final : public QObject {
    Q_OBJECT
public:
    // `sinceStart` runs from the program's start, so the reported time includes the launch.
    ScriptDriver(platform::App& app, std::vector<script::Command> commands,
                 const QElapsedTimer& sinceStart);
    void start();
    // After the event loop ended: 0 when the script passed, else 1 with the failure printed (a
    // game that quit under a running script did not pass it).
    int result();

private:
    void step();

    script::ScriptRunner runner_;
    const QElapsedTimer& sinceStart_;
    QTimer timer_;
};

}  // namespace ludo::app
