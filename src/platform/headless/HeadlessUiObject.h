/*
 * Holds the plain state of a scene object in memory, so that setters take effect at once and
 * getters return what was last set. Objects form an owning tree: child() fills in missing steps,
 * and adopt() and release() hand subtrees over. Animations are only recorded and timed through the
 * engine, which must outlive its objects.
 */
#pragma once
// In-memory scene object: appears on first lookup, and keeps every state a test may read.

#include <memory>
#include <string>
#include <vector>

#include "platform/UiObject.h"

namespace ludo::platform {

// Declared only: the engine's header includes this one, so including it here would be circular.
class HeadlessEngine;

class HeadlessUiObject final : public UiObject {
public:
    // Sets the link to the parent but does not enter the object in the parent's list; adopt() does
    // that.
    HeadlessUiObject(HeadlessEngine& engine, std::string name, HeadlessUiObject* parent);

    const std::string& name() const override { return name_; }
    std::string path() const override;
    bool active() const override { return active_; }
    // Changes this object's own flag only; children keep theirs and are affected through
    // activeInHierarchy().
    void setActive(bool active) override { active_ = active; }
    bool activeInHierarchy() const override;
    std::string text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }
    Picture picture() const override { return picture_; }
    void setPicture(const Picture& picture) override { picture_ = picture; }
    Color color() const override { return color_; }
    void setColor(const Color& color) override { color_ = color; }
    bool interactable() const override { return interactable_; }
    void setInteractable(bool interactable) override { interactable_ = interactable; }
    Vec2 position() const override { return position_; }
    void setPosition(Vec2 position) override { position_ = position; }
    Vec2 size() const override { return size_; }
    void setSize(Vec2 size) override { size_ = size; }
    Vec2 scale() const override { return scale_; }
    void setScale(Vec2 scale) override { scale_ = scale; }
    float rotation() const override { return rotation_; }
    void setRotation(float degrees) override { rotation_ = degrees; }
    void bringToFront() override;
    int drawOrder() const override { return drawOrder_; }
    float fill() const override { return fill_; }
    void setFill(float fill) override { fill_ = fill; }
    void playAnimation(const std::string& state) override;
    std::string currentAnimation() const override { return animation_; }
    UiObject* child(std::string_view relativePath) override;
    std::vector<UiObject*> children() override;
    // For a top-level object this is the nameless root, not null.
    UiObject* parent() override { return parent_; }
    void destroy() override;
    bool destroyed() const override { return destroyed_; }

    // Every animation state started on this object, in order.
    const std::vector<std::string>& playedAnimations() const { return played_; }

    // Looks one level down and does not split at slashes; null when no live child has the name.
    HeadlessUiObject* findChild(std::string_view name) const;
    HeadlessUiObject& childOrCreate(std::string_view name);
    // Deep copy of another object's state and children under a new name.
    void copyFrom(const HeadlessUiObject& other);
    HeadlessUiObject& adopt(std::unique_ptr<HeadlessUiObject> child);
    // Hands ownership of a direct child to the caller; null when it is not one.
    std::unique_ptr<HeadlessUiObject> release(HeadlessUiObject& child);

private:
    HeadlessEngine& engine_;
    std::string name_;
    // Not owned; null only for an object built without a parent, such as the engine's two roots.
    HeadlessUiObject* parent_;
    // Destroyed children stay in this list, so code that walks it directly has to check
    // destroyed_.
    std::vector<std::unique_ptr<HeadlessUiObject>> children_;
    bool active_ = true;
    bool interactable_ = true;
    bool destroyed_ = false;
    std::string text_;
    Picture picture_;
    Color color_;
    Vec2 position_;
    Vec2 size_{100, 100};
    Vec2 scale_{1, 1};
    float rotation_ = 0;
    float fill_ = 1;
    int drawOrder_ = 0;
    // The state started last; it is not cleared when that animation ends.
    std::string animation_;
    std::vector<std::string> played_;
};

}  // namespace ludo::platform
