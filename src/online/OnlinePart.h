#pragma once
// One concern of the online manager (sign-in, the realtime session, chat presence, matchmaking,
// the room's life). A part lives as long as its manager: its service answers are guarded by the
// part's own token and the manager's destruction, and its named calls are the manager's, so a
// sign-out stops them all at once.

#include <string>
#include <string_view>
#include <utility>

#include "platform/AliveToken.h"
#include "platform/Scheduler.h"

namespace ludo {

class GameManager;
class TallyhubManager;

namespace platform {
class App;
class BackendClient;
class Component;
class Engine;
class RealtimeClient;
class UiObject;
}  // namespace platform

class OnlinePart {
public:
    OnlinePart(const OnlinePart&) = delete;
    OnlinePart& operator=(const OnlinePart&) = delete;

protected:
    explicit OnlinePart(TallyhubManager& manager);
    ~OnlinePart() = default;

    TallyhubManager& manager() const { return manager_; }
    platform::App& app() const;
    platform::Engine& engine() const;
    platform::UiObject& object() const;
    GameManager& gm() const;
    platform::BackendClient* backend() const;
    platform::RealtimeClient* realtime() const;
    platform::Scheduler& scheduler() const;
    // The key of the part's frame updates: the manager's, so that its destruction stops them.
    const void* owner() const { return &component_; }
    void log(std::string_view line) const;
    std::string translate(std::string_view context, std::string_view sourceText) const;
    void Invoke(std::string operation, double delaySeconds, platform::Scheduler::Callback callback);
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation) const;
    void StartTask(std::string name, platform::Scheduler::TaskStep step);
    void StopTask(std::string_view name);

    template <typename F>
    auto guard(F fn) const {
        return alive_.guard(component_, std::move(fn));
    }

private:
    TallyhubManager& manager_;
    const platform::Component& component_;
    platform::AliveToken alive_;
};

}  // namespace ludo
