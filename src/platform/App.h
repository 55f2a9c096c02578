#pragma once
// One phone: its engine, its service clients, its shared state objects, its persistent
// components and its current scene. The real game has exactly one App; tests and the simulator
// may hold several in one process and run them on one thread, each made current around every
// callback dispatched to it. "The current App" is the only process-wide thing in the game.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/Texts.h"

namespace ludo::platform {

class App {
public:
    using SceneBuilder = std::function<void(App& app)>;

    App(std::unique_ptr<Engine> engine, Services services);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The App whose code is running; nullptr outside any.
    static App* current();
    // The current App; a logic error when there is none.
    static App& requireCurrent();

    // Makes an App current for a scope (nesting restores the previous one).
    class Scope {
    public:
        explicit Scope(App* app);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        App* previous_;
    };

    Engine& engine() const { return *engine_; }
    Scheduler& scheduler() const { return engine_->scheduler(); }
    Log& log() const { return engine_->log(); }
    Preferences& preferences() const { return engine_->preferences(); }
    Random& random() const { return engine_->random(); }
    Services& services() { return services_; }
    // A text to show, in the player's language (platform/Texts.h).
    std::string translate(std::string_view context, std::string_view sourceText) const {
        return engine_->translate(context, sourceText);
    }

    // A state object of this phone (GameManager, ...): made on first access, lives with the App.
    template <typename T>
    T& state() {
        auto key = std::type_index(typeid(T));
        auto it = states_.find(key);
        if (it == states_.end()) {
            auto holder = std::make_unique<Holder<T>>();
            T& ref = holder->value;
            states_.emplace(key, std::move(holder));
            return ref;
        }
        return static_cast<Holder<T>&>(*it->second).value;
    }

    // --- scenes
    void registerScene(std::string name, SceneBuilder builder);
    // Loads at the start of the next frame, so the caller finishes first.
    void loadScene(std::string name);
    // Loads now: destroys the scene's components, swaps the objects, builds and starts the new
    // scene's components. A scene whose objects are incomplete is left empty and logged.
    bool loadSceneNow(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }

    // Adds a component to the scene being built (the scene builder calls this).
    template <typename T, typename... Args>
    T& addSceneComponent(const std::string& objectPath, Args&&... args) {
        auto component =
            std::make_unique<T>(*this, requireObject(objectPath), std::forward<Args>(args)...);
        T& ref = *component;
        sceneComponents_.push_back(std::move(component));
        return ref;
    }
    // The scene's first component of type T, or nullptr.
    template <typename T>
    T* findSceneComponent() const {
        for (const auto& c : sceneComponents_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !t->isDestroyed()) {
                return t;
            }
        }
        return nullptr;
    }

    // --- components kept across scenes, found by their object's name
    template <typename T, typename... Args>
    T& addPersistent(const std::string& objectName, Args&&... args) {
        UiObject& object = requireObject(objectName);
        engine_->keepAcrossScenes(object);
        auto component = std::make_unique<T>(*this, object, std::forward<Args>(args)...);
        T& ref = *component;
        persistent_[objectName] = std::move(component);
        ref.Start();
        return ref;
    }
    Component* findPersistent(const std::string& objectName) const;
    template <typename T>
    T* findPersistentAs(const std::string& objectName) const {
        return dynamic_cast<T*>(findPersistent(objectName));
    }
    // Gone at once for every lookup; deleted after the current callback returns.
    void destroyPersistent(const std::string& objectName);

    // Runs `fn` with this App current.
    void run(const std::function<void()>& fn);

    // Numbers the components this App makes, in order (Component::serial).
    std::uint64_t nextComponentSerial() { return ++componentsMade_; }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <typename T>
    struct Holder : HolderBase {
        T value;
    };

    UiObject& requireObject(const std::string& path);
    void destroySceneComponents();
    void buryLater(std::unique_ptr<Component> component);

    std::unique_ptr<Engine> engine_;
    Services services_;
    std::unordered_map<std::type_index, std::unique_ptr<HolderBase>> states_;
    std::map<std::string, SceneBuilder> scenes_;
    std::string sceneName_;
    std::vector<std::unique_ptr<Component>> sceneComponents_;
    std::map<std::string, std::unique_ptr<Component>> persistent_;
    std::vector<std::unique_ptr<Component>> graveyard_;
    std::uint64_t componentsMade_ = 0;
};

}  // namespace ludo::platform
