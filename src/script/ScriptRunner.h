#pragma once
// Runs a parsed script against one phone, a step at a time: poll() does what can be done now and
// returns, so one thread can drive a thousand phones (or a Qt timer the real window).

#include <cstddef>
#include <string>
#include <vector>

#include "script/Script.h"

namespace ludo {
class GameGUIController;
}

namespace ludo::platform {
class App;
class UiObject;
}  // namespace ludo::platform

namespace ludo::script {

class ScriptRunner {
public:
    enum class Status { Running, Passed, Failed };

    // `phone` names the phone in failure reports ("phone-3").
    ScriptRunner(platform::App& app, std::vector<Command> commands, std::string phone);

    // Runs commands until one has to wait or the script ends. `wallSeconds` is a steady clock
    // reading; time-outs count wall time, sleeps count the phone's (scaled) game time.
    Status poll(double wallSeconds);

    // Ends a running script as failed at its current line (the game quit under it, say).
    void abort(const std::string& what, double wallSeconds);

    Status status() const { return status_; }
    // "phone-3: line 5: wait-for X active: timed out after 20 s; saw: ..." once failed.
    const std::string& failure() const { return failure_; }
    // Wall reading at which the script passed or failed.
    double finishedAt() const { return finishedAt_; }
    std::size_t currentLine() const;

private:
    enum class Step { Done, Waiting, Failed };
    Step execute(const Command& command, double wallSeconds);
    Step press(const Command& command);
    Step type(const Command& command, const std::string& text);
    Step typeFile(const Command& command, double waited);
    Step waitFor(const Command& command, double waited);
    Step waitFile(const Command& command, double waited);
    Step expect(const Command& command);
    Step scene(const Command& command, double waited);
    Step save(const Command& command);
    Step sleep(const Command& command);
    Step play(const Command& command, double waited);
    void playMyTurn(const GameGUIController& gui);
    std::string describeMatch(const GameGUIController& gui) const;

    platform::UiObject* find(const std::string& path) const;
    bool holds(const Command& command, platform::UiObject* object) const;
    std::string describe(const std::string& path) const;
    Step fail(const Command& command, const std::string& what);

    platform::App& app_;
    std::vector<Command> commands_;
    std::string phone_;
    std::size_t next_ = 0;
    bool started_ = false;  // the current command has begun waiting
    double startedWall_ = 0;
    double startedGame_ = 0;
    bool playSawMatch_ = false;      // the current `play` has been in the game scene
    double lastPlayPress_ = -1e300;  // game time of its last press
    Status status_ = Status::Running;
    std::string failure_;
    double finishedAt_ = 0;
};

}  // namespace ludo::script
