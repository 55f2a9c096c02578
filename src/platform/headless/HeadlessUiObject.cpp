/*
 * A scene node that owns its children through unique pointers and knows its parent by a raw one.
 * Moving a node means release() from one parent and adopt() by another. Destroying only marks the
 * subtree and cancels its scheduled calls; marked nodes stay in memory but are skipped by lookups,
 * child lists and copies. Asking for a child by path creates whatever is missing.
 */
#include "platform/headless/HeadlessUiObject.h"

#include <algorithm>

#include "platform/headless/HeadlessEngine.h"

namespace ludo::platform {

HeadlessUiObject::HeadlessUiObject(HeadlessEngine& engine, std::string name,
                                   HeadlessUiObject* parent)
    : engine_(engine), name_(std::move(name)), parent_(parent) {}

std::string HeadlessUiObject::path() const {
    if (parent_ == nullptr || parent_->parent_ == nullptr) {
        return name_;  // children of a root have no prefix
    }
    return parent_->path() + "/" + name_;
}

bool HeadlessUiObject::activeInHierarchy() const {
    for (const HeadlessUiObject* o = this; o != nullptr; o = o->parent_) {
        // A destroyed ancestor hides its subtree just as an inactive one does, which also makes
        // click() refuse presses there.
        if (!o->active_ || o->destroyed_) {
            return false;
        }
    }
    return true;
}

void HeadlessUiObject::bringToFront() {
    int top = 0;
    if (parent_ != nullptr) {
        for (const auto& sibling : parent_->children_) {
            // The node itself is among these, so each call raises its number, even when it is
            // already in front: orders 0, 2 and 5 give 6.
            top = std::max(top, sibling->drawOrder_);
        }
    }
    drawOrder_ = top + 1;
}

void HeadlessUiObject::playAnimation(const std::string& state) {
    animation_ = state;
    played_.push_back(state);
    // The end is reported by the engine after the state's length, like a real animation.
    const double seconds = engine_.animationSeconds(state);
    // The node is the owner of this call, so destroy() can cancel it. The state is captured by
    // value because the caller's string may be gone by then.
    engine_.scheduler().invoke(this, "Animation:" + state, seconds, [this, state]() {
        if (!destroyed_) {
            notifyAnimationEnded(state);
        }
    });
}

// Looks at direct children only, and the first match wins. Skipping destroyed nodes lets a new
// child take a destroyed one's name.
HeadlessUiObject* HeadlessUiObject::findChild(std::string_view name) const {
    for (const auto& c : children_) {
        if (!c->destroyed_ && c->name_ == name) {
            return c.get();
        }
    }
    return nullptr;
}

HeadlessUiObject& HeadlessUiObject::childOrCreate(std::string_view name) {
    if (HeadlessUiObject* found = findChild(name)) {
        return *found;
    }
    return adopt(std::make_unique<HeadlessUiObject>(engine_, std::string(name), this));
}

// The returned reference outlives later growth of the list, since the vector moves the pointers
// and not the nodes.
HeadlessUiObject& HeadlessUiObject::adopt(std::unique_ptr<HeadlessUiObject> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

std::unique_ptr<HeadlessUiObject> HeadlessUiObject::release(HeadlessUiObject& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == &child) {
            // Moved out before the erase, which would otherwise delete the node. Its parent
            // pointer keeps the old value until adopt() sets it.
            std::unique_ptr<HeadlessUiObject> out = std::move(*it);
            children_.erase(it);
            return out;
        }
    }
    return nullptr;
}

// An empty path gives the node itself. Missing segments are created on the way, so the result is
// never null.
UiObject* HeadlessUiObject::child(std::string_view relativePath) {
    HeadlessUiObject* at = this;
    while (!relativePath.empty()) {
        const auto slash = relativePath.find('/');
        at = &at->childOrCreate(relativePath.substr(0, slash));
        relativePath =
            slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
    }
    return at;
}

std::vector<UiObject*> HeadlessUiObject::children() {
    std::vector<UiObject*> out;
    for (const auto& c : children_) {
        if (!c->destroyed_) {
            out.push_back(c.get());
        }
    }
    return out;
}

void HeadlessUiObject::destroy() {
    // Kept in memory until the scene goes, so references held by running code stay valid.
    destroyed_ = true;
    // Cancels the calls this node owns; the loop below does the same for each descendant.
    engine_.scheduler().cancelAll(this);
    for (auto& c : children_) {
        c->destroy();
    }
}

// Name, parent, draw order, listeners and animation state are not taken over. Children are matched
// by name and copied recursively.
void HeadlessUiObject::copyFrom(const HeadlessUiObject& other) {
    active_ = other.active_;
    interactable_ = other.interactable_;
    text_ = other.text_;
    picture_ = other.picture_;
    color_ = other.color_;
    position_ = other.position_;
    size_ = other.size_;
    scale_ = other.scale_;
    rotation_ = other.rotation_;
    fill_ = other.fill_;
    setOn(other.isOn());
    for (const auto& c : other.children_) {
        if (!c->destroyed_) {
            childOrCreate(c->name_).copyFrom(*c);
        }
    }
}

}  // namespace ludo::platform
