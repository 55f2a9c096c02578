#pragma once
// A scene object as the game code sees it: what a component's scene-wired field points at.
// Each engine provides its own kind (an in-memory node headless, a QML item in the window);
// listeners are kept here so both behave alike.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace ludo::platform {

class UiObject {
public:
    using ClickListener = std::function<void()>;
    using AnimationListener = std::function<void(const std::string& state)>;

    virtual ~UiObject() = default;
    UiObject() = default;
    UiObject(const UiObject&) = delete;
    UiObject& operator=(const UiObject&) = delete;

    virtual const std::string& name() const = 0;
    // Slash-separated path from the scene root, e.g. "GameGUIController/Players/2/Crown".
    virtual std::string path() const = 0;

    virtual bool active() const = 0;
    virtual void setActive(bool active) = 0;
    // Active here and in every parent.
    virtual bool activeInHierarchy() const = 0;

    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;

    virtual Picture picture() const = 0;
    virtual void setPicture(const Picture& picture) = 0;

    virtual Color color() const = 0;
    virtual void setColor(const Color& color) = 0;

    virtual bool interactable() const = 0;
    virtual void setInteractable(bool interactable) = 0;

    // Anchored position in the parent's coordinate space, and size.
    virtual Vec2 position() const = 0;
    virtual void setPosition(Vec2 position) = 0;
    virtual Vec2 size() const = 0;
    virtual void setSize(Vec2 size) = 0;

    virtual Vec2 scale() const = 0;
    virtual void setScale(Vec2 scale) = 0;

    // Degrees, counter-clockwise.
    virtual float rotation() const = 0;
    virtual void setRotation(float degrees) = 0;

    // Draws above its siblings.
    virtual void bringToFront() = 0;
    virtual int drawOrder() const = 0;

    // 0..1, for radial timers and bars.
    virtual float fill() const = 0;
    virtual void setFill(float fill) = 0;

    // Starts a named animation state; the engine calls notifyAnimationEnded when it ends.
    virtual void playAnimation(const std::string& state) = 0;
    virtual std::string currentAnimation() const = 0;
    // Playback speed of the object's animations (1 = as drawn).
    virtual void setAnimationSpeed(float speed) { animationSpeed_ = speed; }
    virtual float animationSpeed() const { return animationSpeed_; }

    // A switch's state. The game flips it in the switch's click listener, so a press behaves
    // the same in every engine.
    virtual bool isOn() const { return on_; }
    virtual void setOn(bool on) { on_ = on; }

    // Child by relative path; nullptr when there is none.
    virtual UiObject* child(std::string_view relativePath) = 0;
    virtual std::vector<UiObject*> children() = 0;
    virtual UiObject* parent() = 0;
    // Removes the object from its scene at the end of the current call chain.
    virtual void destroy() = 0;
    virtual bool destroyed() const = 0;

    // Clicks. A press counts only while the object is active in hierarchy and interactable.
    void addClickListener(ClickListener listener) {
        clickListeners_.push_back(std::move(listener));
    }
    void clearClickListeners() { clickListeners_.clear(); }
    std::size_t clickListenerCount() const { return clickListeners_.size(); }
    bool click();

    void addAnimationEndListener(AnimationListener listener) {
        animationListeners_.push_back(std::move(listener));
    }
    void clearAnimationEndListeners() { animationListeners_.clear(); }
    void notifyAnimationEnded(const std::string& state);

private:
    std::vector<ClickListener> clickListeners_;
    std::vector<AnimationListener> animationListeners_;
    float animationSpeed_ = 1;
    bool on_ = true;
};

}  // namespace ludo::platform
