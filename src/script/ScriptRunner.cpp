/*
 * Drives one phone's game through a list of parsed commands, picking up where it stopped each time
 * poll is called. poll hands the current command to execute, which chooses a handler; the handler
 * answers Done, Waiting or Failed, and that answer decides whether the runner moves on, returns to
 * its caller or ends the script. Time-outs run from the wall reading taken when the command began,
 * while sleep and the gap between play's presses use the scheduler's game time. Handlers look
 * scene objects up afresh on each attempt and keep no pointer to them between polls.
 */
#include "script/ScriptRunner.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "board/GameDiceController.h"
#include "board/LudoPawnController.h"
#include "board/PlayerObject.h"
#include "match/GameGUIController.h"
#include "platform/App.h"
#include "state/GameManager.h"

namespace ludo::script {

namespace {

// Keeps reports short: a text of 500 bytes comes out as its first 120 followed by "...", all
// inside the quotes.
std::string quoted(const std::string& text) {
    constexpr std::size_t kShown = 120;
    return "\"" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "\"";
}

// A stream prints 20 as "20" and 0.5 as "0.5", where std::to_string would give "20.000000".
std::string seconds(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The file's text without the line end a writer (or an editor) leaves; nothing when unreadable.
std::optional<std::string> readText(const std::string& file) {
    // Binary mode leaves the bytes as they are, so a "\r\n" arrives as two characters on any
    // platform and the loop below has to strip both.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removes a whole run of line ends, so "abc\r\n\n" becomes "abc". A file holding nothing else
    // gives an empty string, which is still a value and not the nullopt of an unreadable file.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// Written beside the target and renamed over it, so a reader waiting for the file never sees half.
std::string writeTextAtomically(const std::string& file, const std::string& text,
                                const std::string& writer) {
    const std::filesystem::path target(file);
    std::error_code error;
    // A bare file name has no parent to create. An error from creating the directories is not
    // tested here; it shows when the partial file cannot be opened.
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), error);
    }
    // Carrying the writer's name keeps two phones that save to one target out of each other's
    // partial file: "out/id.txt" from "phone-3" goes through "out/id.txt.phone-3.part". It lies in
    // the target's directory, so the rename need not cross file systems.
    const auto partial = target.string() + "." + writer + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text << "\n";
        // Flushing pushes the buffered bytes out while the result can still be tested; a stream
        // that failed to open is caught here too. The enclosing block then closes the file before
        // it is renamed.
        if (!out.flush()) {
            return "cannot write " + partial;
        }
    }
    // Replaces a target that already exists, and resets the error code left by the directory step.
    std::filesystem::rename(partial, target, error);
    return error ? "cannot rename " + partial + " to " + file + ": " + error.message() : "";
}

}  // namespace

ScriptRunner::ScriptRunner(platform::App& app, std::vector<Command> commands, std::string phone)
    : app_(app), commands_(std::move(commands)), phone_(std::move(phone)) {}

// Lines count from 1, so 0 means that no command is left. After a failure next_ still points at
// the failed command, so its line is what this returns.
std::size_t ScriptRunner::currentLine() const {
    return next_ < commands_.size() ? static_cast<std::size_t>(commands_[next_].line) : 0;
}

// Commands that finish at once run in the same call: with a press, an expect and an unmet
// wait-for, the first two complete and the third ends the loop. After a pass or a failure the loop
// is not entered, so later calls just repeat the status.
ScriptRunner::Status ScriptRunner::poll(double wallSeconds) {
    while (status_ == Status::Running) {
        // Tested before a command is fetched, so an empty script passes on its first poll and any
        // other passes in the call that completes its last command.
        if (next_ >= commands_.size()) {
            status_ = Status::Passed;
            finishedAt_ = wallSeconds;
            break;
        }
        const Command& command = commands_[next_];
        // The starting times are taken once per command, not once per poll; otherwise each poll
        // would restart the time-out and an unmet wait would never end. Clearing playSawMatch_
        // keeps a second `play` from inheriting the match of the first.
        if (!started_) {
            started_ = true;
            startedWall_ = wallSeconds;
            startedGame_ = app_.scheduler().time();
            playSawMatch_ = false;
        }
        Step step = Step::Failed;
        try {
            // A std::exception that comes out of the game becomes an ordinary failure naming the
            // script line, so it does not reach the caller, which may be driving other phones.
            app_.run([&] { step = execute(command, wallSeconds); });
        } catch (const std::exception& error) {
            step = fail(command, std::string("the game threw: ") + error.what());
        }
        if (step == Step::Waiting) {
            break;
        }
        if (step == Step::Failed) {
            status_ = Status::Failed;
            finishedAt_ = wallSeconds;
            break;
        }
        ++next_;
        started_ = false;
    }
    return status_;
}

// The first outcome stands: a call after the script has passed or failed changes neither the
// report nor the finishing time.
void ScriptRunner::abort(const std::string& what, double wallSeconds) {
    if (status_ != Status::Running) {
        return;
    }
    if (next_ < commands_.size()) {
        fail(commands_[next_], what);
    } else {
        // There is no command to name here, so the text is built without fail. Since poll marks
        // the pass in the same call that completes the last command, this serves an empty script
        // aborted before its first poll.
        failure_ = phone_ + ": after the last line: " + what;
    }
    status_ = Status::Failed;
    finishedAt_ = wallSeconds;
}

ScriptRunner::Step ScriptRunner::execute(const Command& command, double wallSeconds) {
    // Zero on a command's first attempt. Waiting handlers test their condition before the clock,
    // so a time-out of 0 means one try and no waiting.
    const double waited = wallSeconds - startedWall_;
    switch (command.kind) {
        case CommandKind::Press:
            return press(command);
        case CommandKind::Type:
            return type(command, command.argument);
        case CommandKind::TypeFile:
            return typeFile(command, waited);
        case CommandKind::WaitFor:
            return waitFor(command, waited);
        case CommandKind::WaitFile:
            return waitFile(command, waited);
        case CommandKind::Expect:
            return expect(command);
        case CommandKind::Scene:
            return scene(command, waited);
        case CommandKind::Save:
            return save(command);
        case CommandKind::Sleep:
            return sleep(command);
        case CommandKind::Play:
            return play(command, waited);
        case CommandKind::TimeScale:
            // Changes how long later sleeps and play's press gaps last in real time; time-outs are
            // wall time and stay as they are.
            app_.scheduler().setTimeScale(command.seconds);
            return Step::Done;
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new kind has no case.
    return fail(command, "unknown command");
}

// Treats a destroyed object as a missing one, so callers need only a null check.
platform::UiObject* ScriptRunner::find(const std::string& path) const {
    platform::UiObject* object = app_.engine().findExisting(path);
    return object != nullptr && !object->destroyed() ? object : nullptr;
}

// Does not wait: an object that is still hidden fails the script at once, so a script puts a
// wait-for before the press when the object may come late.
ScriptRunner::Step ScriptRunner::press(const Command& command) {
    platform::UiObject* object = find(command.path);
    if (object == nullptr || !object->activeInHierarchy() || !object->interactable()) {
        return fail(command, "cannot press it; saw: " + describe(command.path));
    }
    // A click without listeners would do nothing, yet the script would carry on as if it had
    // worked.
    if (object->clickListenerCount() == 0) {
        return fail(command, "nothing answers a press there; saw: " + describe(command.path));
    }
    object->click();
    return Step::Done;
}

ScriptRunner::Step ScriptRunner::type(const Command& command, const std::string& text) {
    platform::UiObject* object = find(command.path);
    if (object == nullptr || !object->activeInHierarchy() || !object->interactable()) {
        return fail(command, "cannot type into it; saw: " + describe(command.path));
    }
    object->setText(text);
    return Step::Done;
}

// The time-out covers only the file's arrival. Once it can be read, the text goes to type, which
// fails at once if the object cannot take it.
ScriptRunner::Step ScriptRunner::typeFile(const Command& command, double waited) {
    auto text = readText(command.argument);
    if (!text) {
        if (waited < command.seconds) {
            return Step::Waiting;
        }
        return fail(command, "timed out after " + seconds(command.seconds) + " s; no file " +
                                 command.argument);
    }
    return type(command, *text);
}

// NotText is not the plain opposite of Text: a missing object satisfies neither, since there is no
// text to compare. Inactive is the one condition that a missing object meets.
bool ScriptRunner::holds(const Command& command, platform::UiObject* object) const {
    switch (command.condition) {
        case Condition::Active:
            return object != nullptr && object->activeInHierarchy();
        case Condition::Inactive:
            // A missing object is not shown either.
            return object == nullptr || !object->activeInHierarchy();
        case Condition::Text:
            return object != nullptr && object->text() == command.argument;
        case Condition::NotText:
            return object != nullptr && object->text() != command.argument;
    }
    return false;
}

// The condition comes before the clock, so a late poll can still succeed: with a time-out of 20
// and polls at 19.9 and 25, a condition first seen true at 25 counts as Done.
ScriptRunner::Step ScriptRunner::waitFor(const Command& command, double waited) {
    if (holds(command, find(command.path))) {
        return Step::Done;
    }
    if (waited < command.seconds) {
        return Step::Waiting;
    }
    return fail(command, "timed out after " + seconds(command.seconds) +
                             " s; saw: " + describe(command.path));
}

ScriptRunner::Step ScriptRunner::waitFile(const Command& command, double waited) {
    std::error_code error;
    // The error_code form does not throw; a path that cannot be examined counts as absent and the
    // wait goes on. Existence is enough here, while typeFile needs to open the file.
    if (std::filesystem::exists(command.argument, error)) {
        return Step::Done;
    }
    if (waited < command.seconds) {
        return Step::Waiting;
    }
    return fail(command,
                "timed out after " + seconds(command.seconds) + " s; no file " + command.argument);
}

// The same test as waitFor, made once with no time allowed.
ScriptRunner::Step ScriptRunner::expect(const Command& command) {
    if (holds(command, find(command.path))) {
        return Step::Done;
    }
    return fail(command, "not so; saw: " + describe(command.path));
}

ScriptRunner::Step ScriptRunner::scene(const Command& command, double waited) {
    // Only watches for the scene whose name the command carries in path; it does not load it.
    if (app_.sceneName() == command.path) {
        return Step::Done;
    }
    if (waited < command.seconds) {
        return Step::Waiting;
    }
    return fail(command, "timed out after " + seconds(command.seconds) + " s; the scene is " +
                             quoted(app_.sceneName()));
}

ScriptRunner::Step ScriptRunner::save(const Command& command) {
    platform::UiObject* object = find(command.path);
    // Only absence is refused, so the text of a hidden object can be saved too.
    if (object == nullptr) {
        return fail(command, "nothing to save; saw: " + describe(command.path));
    }
    const std::string error = writeTextAtomically(command.argument, object->text(), phone_);
    return error.empty() ? Step::Done : fail(command, error);
}

// Has no time-out of its own: if game time stands still, the command keeps waiting.
ScriptRunner::Step ScriptRunner::sleep(const Command& command) {
    return app_.scheduler().time() - startedGame_ >= command.seconds ? Step::Done : Step::Waiting;
}

namespace {
// A player does not tap twice within a blink; the pause also lets a press take effect.
constexpr double kPlayPressGapSeconds = 0.25;
const char* const kGameScene = "GameScene";
}  // namespace

// Goes through two phases under one deadline: waiting for the match scene, then playing until the
// results show. With 300 seconds, a match that begins after 100 has 200 left.
ScriptRunner::Step ScriptRunner::play(const Command& command, double waited) {
    GameGUIController* gui = app_.findSceneComponent<GameGUIController>();
    if (app_.sceneName() != kGameScene || gui == nullptr) {
        // Leaving the scene after it was seen means the results can no longer appear there, so
        // this fails at once and does not use up the remaining time.
        if (playSawMatch_) {
            return fail(command, "the match ended without its results; the scene is " +
                                     quoted(app_.sceneName()));
        }
        if (waited < command.seconds) {
            return Step::Waiting;
        }
        return fail(command, "timed out after " + seconds(command.seconds) +
                                 " s waiting for the match; the scene is " +
                                 quoted(app_.sceneName()));
    }
    playSawMatch_ = true;
    // Looked at before the deadline, so results already showing when time runs out still count.
    if (gui->FinishWindowActive()) {
        return Step::Done;
    }
    if (waited >= command.seconds) {
        return fail(command, "timed out after " + seconds(command.seconds) +
                                 " s before the results; saw: " + describeMatch(*gui));
    }
    // Presses at most one thing per poll, and the command stays Waiting even after a press,
    // because the end is read from the finish window on a later poll.
    playMyTurn(*gui);
    return Step::Waiting;
}

// Presses what the player would: a highlighted pawn (the first) when offered, else the die.
void ScriptRunner::playMyTurn(const GameGUIController& gui) {
    const auto& gm = app_.state<GameManager>();
    if (!gui.AllPlayersReady() || gui.iFinished || gm.currentPlayer == nullptr ||
        gm.currentPlayer->id != gui.myId) {
        return;
    }
    const double now = app_.scheduler().time();
    // Measured in game time, so the gap shrinks in real time as the time scale grows.
    // lastPlayPress_ starts at -1e300, which lets the first press through whatever the clock
    // reads.
    if (now - lastPlayPress_ < kPlayPressGapSeconds) {
        return;
    }
    // Pawns come before the die, and returning after the click keeps the die from being pressed in
    // the same poll.
    for (LudoPawnController* pawn : gm.currentPlayer->pawns) {
        if (pawn != nullptr && pawn->highlight.activeInHierarchy() &&
            pawn->object().interactable()) {
            lastPlayPress_ = now;
            pawn->object().click();
            return;
        }
    }
    GameDiceController* dice = gm.currentPlayer->dice;
    // A die that cannot answer is passed over without touching lastPlayPress_, so the next poll
    // may try again at once.
    if (dice != nullptr && dice->button.activeInHierarchy() && dice->button.interactable() &&
        dice->button.clickListenerCount() > 0) {
        lastPlayPress_ = now;
        dice->button.click();
    }
}

// Yields one line such as: the match is on, the turn of "p1", this player is still playing (scene
// "GameScene").
std::string ScriptRunner::describeMatch(const GameGUIController& gui) const {
    const auto& gm = app_.state<GameManager>();
    std::string text = gui.AllPlayersReady() ? "the match is on" : "the match has not started";
    if (gm.currentPlayer != nullptr) {
        const std::string& id = gm.currentPlayer->id;
        text += ", the turn of " + quoted(id);
    } else {
        text += ", nobody's turn";
    }
    text += gui.iFinished ? ", this player has finished" : ", this player is still playing";
    return text + " (scene " + quoted(app_.sceneName()) + ")";
}

std::string ScriptRunner::describe(const std::string& path) const {
    platform::UiObject* object = find(path);
    const std::string scene = " (scene " + quoted(app_.sceneName()) + ")";
    if (object == nullptr) {
        return "no object " + path + scene;
    }
    std::string state;
    if (!object->active()) {
        state = "inactive";
    } else if (!object->activeInHierarchy()) {
        state = "hidden by an ancestor";
        // The object's own flag is on, so something above it hides it. The walk stops at the
        // nearest inactive ancestor: for a/b/c with both a and b off, it names b.
        for (platform::UiObject* up = object->parent(); up != nullptr; up = up->parent()) {
            if (!up->active()) {
                state += " (" + up->path() + " is inactive)";
                break;
            }
        }
    } else {
        state = "active";
    }
    return path + " is " + state + ", " +
           (object->interactable() ? "interactable" : "not interactable") + ", text " +
           quoted(object->text()) + scene;
}

// Only records the text and returns Failed, so that handlers can end with it in one statement;
// status_ and the finishing time are set by poll or abort.
ScriptRunner::Step ScriptRunner::fail(const Command& command, const std::string& what) {
    failure_ =
        phone_ + ": line " + std::to_string(command.line) + ": " + command.source + ": " + what;
    return Step::Failed;
}

}  // namespace ludo::script
