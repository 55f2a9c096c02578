/*
 * Passes each call of a part on to the manager it was built with, so the parts hold no clients,
 * scheduler or game state of their own. Services are looked up at every call, which means a part
 * sees a replaced client at once.
 */
#include "online/OnlinePart.h"

#include "online/TallyhubManager.h"
#include "platform/App.h"

namespace ludo {

// The manager is kept twice, the second time as the component that guard and owner use. Both are
// references, so it must outlive the part.
OnlinePart::OnlinePart(TallyhubManager& manager) : manager_(manager), component_(manager) {}

platform::App& OnlinePart::app() const {
    return manager_.app();
}

platform::Engine& OnlinePart::engine() const {
    return manager_.engine();
}

platform::UiObject& OnlinePart::object() const {
    return manager_.object();
}

GameManager& OnlinePart::gm() const {
    return manager_.gm();
}

platform::BackendClient* OnlinePart::backend() const {
    return manager_.backend();
}

platform::RealtimeClient* OnlinePart::realtime() const {
    return manager_.realtime();
}

platform::Scheduler& OnlinePart::scheduler() const {
    return manager_.scheduler();
}

void OnlinePart::log(std::string_view line) const {
    manager_.log(line);
}

std::string OnlinePart::translate(std::string_view context, std::string_view sourceText) const {
    return manager_.translate(context, sourceText);
}

// Names are shared by all parts of one manager: the same name used in two parts means the same
// call.
void OnlinePart::Invoke(std::string operation, double delaySeconds,
                        platform::Scheduler::Callback callback) {
    manager_.Invoke(std::move(operation), delaySeconds, std::move(callback));
}

void OnlinePart::CancelInvoke(std::string_view operation) {
    manager_.CancelInvoke(operation);
}

bool OnlinePart::IsInvoking(std::string_view operation) const {
    return manager_.IsInvoking(operation);
}

void OnlinePart::StartTask(std::string name, platform::Scheduler::TaskStep step) {
    manager_.StartTask(std::move(name), std::move(step));
}

void OnlinePart::StopTask(std::string_view name) {
    manager_.StopTask(name);
}

}  // namespace ludo
