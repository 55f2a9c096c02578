#include "platform/App.h"

#include <stdexcept>

namespace ludo::platform {

namespace {
// The one process-wide pointer of the game: which phone's code is running on this thread.
thread_local App* currentApp = nullptr;
}  // namespace

App::App(std::unique_ptr<Engine> engine, Services services)
    : engine_(std::move(engine)), services_(std::move(services)) {
    // Work scheduled by a phone runs with that phone current, even on a clock shared by several.
    // Work scheduled before any App was current (a service client made before its App, as every
    // program does) runs in the App that drives the clock at that moment.
    scheduler().setContextHooks(Scheduler::ContextHooks{
        []() -> void* { return currentApp; },
        [](void* context, const Scheduler::Callback& run) {
            Scope scope(context != nullptr ? static_cast<App*>(context) : currentApp);
            run();
        }});
}

// Components go while the engine, scheduler and state objects still exist, because their
// destructors use them.
App::~App() {
    Scope scope(this);
    destroySceneComponents();
    persistent_.clear();
    graveyard_.clear();
    scheduler().cancelAll(this);
}

App* App::current() {
    return currentApp;
}

App& App::requireCurrent() {
    if (currentApp == nullptr) {
        throw std::logic_error("no current App: game code ran outside a phone's context");
    }
    return *currentApp;
}

App::Scope::Scope(App* app) : previous_(currentApp) {
    currentApp = app;
}
App::Scope::~Scope() {
    currentApp = previous_;
}

void App::run(const std::function<void()>& fn) {
    Scope scope(this);
    fn();
}

void App::registerScene(std::string name, SceneBuilder builder) {
    scenes_[std::move(name)] = std::move(builder);
}

void App::loadScene(std::string name) {
    scheduler().invoke(this, "LoadScene", 0,
                       [this, name = std::move(name)]() { loadSceneNow(name); });
}

bool App::loadSceneNow(const std::string& name) {
    Scope scope(this);
    auto it = scenes_.find(name);
    // An unknown name returns before anything is destroyed, so the present scene stays.
    if (it == scenes_.end()) {
        log().write("Scene not found: " + name);
        return false;
    }
    destroySceneComponents();
    engine_->loadSceneObjects(name);
    sceneName_ = name;
    // Start may grow the vector and move its storage, hence the loop by index. A missing object,
    // in the builder or in a Start, ends the whole scene, yet sceneName_ keeps the new name.
    try {
        it->second(*this);
        // Start may add components (a scene script that spawns another); those start too.
        for (std::size_t i = 0; i < sceneComponents_.size(); ++i) {
            if (!sceneComponents_[i]->isDestroyed()) {
                sceneComponents_[i]->Start();
            }
        }
    } catch (const MissingSceneObject& e) {
        log().write("Scene " + name + " cannot start: " + e.what());
        destroySceneComponents();
        return false;
    }
    return true;
}

void App::destroySceneComponents() {
    // All are marked before the first is deleted, so their scheduled work stops and
    // findSceneComponent no longer returns one about to go.
    for (auto& c : sceneComponents_) {
        c->markDestroyed();
    }
    // Newest first, as they were built on each other.
    while (!sceneComponents_.empty()) {
        sceneComponents_.pop_back();
    }
}

Component* App::findPersistent(const std::string& objectName) const {
    auto it = persistent_.find(objectName);
    return it == persistent_.end() ? nullptr : it->second.get();
}

void App::destroyPersistent(const std::string& objectName) {
    auto it = persistent_.find(objectName);
    if (it == persistent_.end()) {
        return;
    }
    std::unique_ptr<Component> component = std::move(it->second);
    persistent_.erase(it);
    component->markDestroyed();
    // The component's own object: a scene may hold another object of the same name.
    component->object().destroy();
    buryLater(std::move(component));
}

void App::buryLater(std::unique_ptr<Component> component) {
    graveyard_.push_back(std::move(component));
    // One pending run empties the whole graveyard, so later arrivals need no second one.
    if (!scheduler().isInvoking(this, "Bury")) {
        scheduler().invoke(this, "Bury", 0, [this]() { graveyard_.clear(); });
    }
}

UiObject& App::requireObject(const std::string& path) {
    UiObject* object = engine_->find(path);
    if (object == nullptr) {
        throw MissingSceneObject(path);
    }
    return *object;
}

}  // namespace ludo::platform
