/*
 * Turns the game's calls on a scene object into property reads and writes on one QML item,
 * choosing at each call between the controls' own property and the plain Qt Quick one. The item
 * sits in a guarded pointer, so once Qt has deleted it reads give defaults and writes do nothing.
 * Clicks and animation ends come back through signal relays and pass the engine's dispatcher
 * before the game hears of them. Walking the tree is left to the engine, which hands out the
 * wrappers.
 */
#include "engine/QtUiObject.h"

#include <QColor>
#include <QMetaObject>
#include <algorithm>
#include <cmath>

#include "engine/QtEngine.h"

namespace ludo::app {

using platform::Color;
using platform::Picture;
using platform::Vec2;

// The name is copied here so that name() and path() still answer after the item is deleted.
QtUiObject::QtUiObject(QtEngine& engine, QQuickItem* item)
    : engine_(engine), item_(item), name_(item->objectName().toStdString()) {
    clickRelay_ = std::make_unique<SignalRelay>([this]() {
        if (!destroyed()) {
            engine_.dispatch([this]() { click(); });
        }
    });
    // The result is ignored on purpose of the protocol: an item without a clicked() signal is
    // simply never clicked. The relay belongs to this wrapper, so the connection ends with it and
    // the captured `this` cannot dangle.
    clickRelay_->listen(item, "clicked()");
}

QtUiObject::~QtUiObject() = default;

std::string QtUiObject::path() const {
    return item_ ? engine_.pathOf(item_) : name_;
}

bool QtUiObject::has(const char* property) const {
    const QQuickItem* item = item_.data();
    if (item == nullptr) {
        return false;
    }
    const QMetaObject* meta = item->metaObject();
    return meta != nullptr && meta->indexOfProperty(property) >= 0;
}

QVariant QtUiObject::read(const char* property) const {
    return item_ ? item_->property(property) : QVariant{};
}

// setProperty on a name the item does not declare adds a dynamic property instead of failing. The
// value then reads back through read(), but has() stays false, as it looks at declared properties
// only.
void QtUiObject::write(const char* property, const QVariant& value) {
    if (item_) {
        item_->setProperty(property, value);
    }
}

// "active" is the object's own flag; Qt's `visible` reads back as the effective visibility,
// which would make a child of a hidden panel look inactive.
bool QtUiObject::active() const {
    if (has("active")) {
        return read("active").toBool();
    }
    return item_ && item_->isVisible();
}

void QtUiObject::setActive(bool active) {
    write(has("active") ? "active" : "visible", active);
}

// Here the effective visibility is the one wanted: a single hidden ancestor makes the answer
// false, even when the object's own flag is set.
bool QtUiObject::activeInHierarchy() const {
    if (destroyed()) {
        return false;
    }
    return item_->isVisible() && engine_.isAttached(item_);
}

std::string QtUiObject::text() const {
    return read("text").toString().toStdString();
}

void QtUiObject::setText(const std::string& text) {
    write("text", QString::fromStdString(text));
}

Picture QtUiObject::picture() const {
    return Picture{read("picture").toString().toStdString()};
}

void QtUiObject::setPicture(const Picture& picture) {
    write("picture", QString::fromStdString(picture.source));
}

Color QtUiObject::color() const {
    // A missing property reads as an empty variant, which converts to an invalid colour, so the
    // caller gets the default Color.
    const QColor c = read(has("tint") ? "tint" : "color").value<QColor>();
    if (!c.isValid()) {
        return Color{};
    }
    return Color{static_cast<float>(c.redF()), static_cast<float>(c.greenF()),
                 static_cast<float>(c.blueF()), static_cast<float>(c.alphaF())};
}

void QtUiObject::setColor(const Color& color) {
    // Clamped because QColor treats components outside 0 to 1 as invalid or extended colours; a
    // fade that overshoots to 1.05 is written as 1.
    const QColor c =
        QColor::fromRgbF(std::clamp(color.r, 0.0F, 1.0F), std::clamp(color.g, 0.0F, 1.0F),
                         std::clamp(color.b, 0.0F, 1.0F), std::clamp(color.a, 0.0F, 1.0F));
    if (has("tint")) {
        write("tint", c);
    } else if (has("color")) {
        write("color", c);
    }
}

bool QtUiObject::interactable() const {
    if (has("interactable")) {
        return read("interactable").toBool();
    }
    return item_ && item_->isEnabled();
}

void QtUiObject::setInteractable(bool interactable) {
    write(has("interactable") ? "interactable" : "enabled", interactable);
}

// Positions are the item's centre in its parent's space, so a pawn standing on a square takes
// exactly the square's position whatever their sizes.
Vec2 QtUiObject::position() const {
    if (!item_) {
        return {};
    }
    return Vec2{static_cast<float>(item_->x() + item_->width() / 2),
                static_cast<float>(item_->y() + item_->height() / 2)};
}

void QtUiObject::setPosition(Vec2 position) {
    if (item_) {
        // The stored x and y are the top left corner: a 40 by 40 item centred on (100, 60) goes to
        // x 80, y 40.
        item_->setX(static_cast<double>(position.x) - item_->width() / 2);
        item_->setY(static_cast<double>(position.y) - item_->height() / 2);
    }
}

Vec2 QtUiObject::size() const {
    if (!item_) {
        return {};
    }
    return Vec2{static_cast<float>(item_->width()), static_cast<float>(item_->height())};
}

void QtUiObject::setSize(Vec2 size) {
    if (item_) {
        // Qt keeps the top left corner when an item is resized, so the centre is read first and
        // put back. An item at x 80 and 40 wide has its centre at 100; widened to 60 it moves to x
        // 70, where otherwise the centre would slip to 110.
        const Vec2 centre = position();
        item_->setSize(QSizeF(std::max(0.0F, size.x), std::max(0.0F, size.y)));
        setPosition(centre);
    }
}

Vec2 QtUiObject::scale() const {
    if (has("scaleX") && has("scaleY")) {
        return Vec2{read("scaleX").toFloat(), read("scaleY").toFloat()};
    }
    const auto s = item_ ? static_cast<float>(item_->scale()) : 1.0F;
    return Vec2{s, s};
}

void QtUiObject::setScale(Vec2 scale) {
    if (has("scaleX") && has("scaleY")) {
        write("scaleX", scale.x);
        write("scaleY", scale.y);
    } else if (item_) {
        // A plain item has one factor for both axes, so y is dropped: after (2, 1) scale() returns
        // (2, 2).
        item_->setScale(static_cast<double>(scale.x));
    }
}

// The game turns counter-clockwise for positive angles; Qt Quick turns clockwise.
float QtUiObject::rotation() const {
    return item_ ? -static_cast<float>(item_->rotation()) : 0.0F;
}

void QtUiObject::setRotation(float degrees) {
    if (item_) {
        item_->setRotation(-static_cast<double>(degrees));
    }
}

void QtUiObject::bringToFront() {
    if (!item_ || item_->parentItem() == nullptr) {
        return;
    }
    double top = item_->z();
    for (const QQuickItem* sibling : item_->parentItem()->childItems()) {
        top = std::max(top, sibling->z());
    }
    // Items of equal z are drawn in child order, so a tie at the top must be broken too, and one
    // sibling is enough to raise this item. The floor plus one is above every sibling and whole:
    // with siblings at 0 and 2.5 the item gets 3. An only child keeps its z.
    if (top > item_->z() || item_->parentItem()->childItems().size() > 1) {
        item_->setZ(std::floor(top) + 1);
    }
}

int QtUiObject::drawOrder() const {
    return item_ ? static_cast<int>(std::lround(item_->z())) : 0;
}

float QtUiObject::fill() const {
    return has("fill") ? read("fill").toFloat() : 1.0F;
}

void QtUiObject::setFill(float fill) {
    write("fill", std::clamp(fill, 0.0F, 1.0F));
}

void QtUiObject::playAnimation(const std::string& state) {
    // Stored before the check, so currentAnimation() names the last state asked for even on a
    // destroyed object.
    animation_ = state;
    if (destroyed()) {
        return;
    }
    write("animation", QString::fromStdString(state));
    QObject* animation = engine_.findAnimation(item_, state);
    if (animation == nullptr) {
        // The game waits for the end of every animation it starts: never leave it waiting.
        engine_.log().write("No animation " + state + " on " + path() + ", ending it at once");
        // Scheduled with this object as owner, so the cancelAll(this) in destroy() also drops an
        // end that is still pending.
        engine_.scheduler().invoke(this, "Animation:" + state, 0,
                                   [this, state]() { animationFinished(state); });
        return;
    }
    // One relay for each animation object, made on its first play. Connecting again on each replay
    // would report a single end several times.
    auto& relay = animationRelays_[animation];
    if (!relay) {
        relay = std::make_unique<SignalRelay>(
            [this, state]() { engine_.dispatch([this, state]() { animationFinished(state); }); });
        relay->listen(animation, "finished()");
    }
    // Comes after listen(), so that even an animation of zero length is heard when it ends.
    // Restarting one that is still running cuts it short without a finished() for the cut run, so
    // the game gets one end for the two calls.
    QMetaObject::invokeMethod(animation, "restart");
}

// Our switches and animated panels carry these properties; other items keep the value here.
void QtUiObject::setAnimationSpeed(float speed) {
    if (has("animationSpeed")) {
        write("animationSpeed", speed);
    } else {
        UiObject::setAnimationSpeed(speed);
    }
}

float QtUiObject::animationSpeed() const {
    return has("animationSpeed") ? read("animationSpeed").toFloat() : UiObject::animationSpeed();
}

bool QtUiObject::isOn() const {
    return has("checked") ? read("checked").toBool() : UiObject::isOn();
}

void QtUiObject::setOn(bool on) {
    if (has("checked")) {
        write("checked", on);
    } else {
        UiObject::setOn(on);
    }
}

void QtUiObject::animationFinished(const std::string& state) {
    if (!destroyed()) {
        notifyAnimationEnded(state);
    }
}

platform::UiObject* QtUiObject::child(std::string_view relativePath) {
    if (!item_) {
        return nullptr;
    }
    return engine_.wrap(engine_.resolve(item_, relativePath));
}

std::vector<platform::UiObject*> QtUiObject::children() {
    return item_ ? engine_.namedChildren(item_) : std::vector<UiObject*>{};
}

platform::UiObject* QtUiObject::parent() {
    return item_ ? engine_.namedParent(item_) : nullptr;
}

void QtUiObject::destroy() {
    if (destroyed()) {
        return;
    }
    // Pending work goes first, so nothing scheduled for this object runs on a dying item. The
    // subtree is marked while the item still has its place in the tree.
    engine_.scheduler().cancelAll(this);
    engine_.markSubtreeGone(item_);
    item_->setVisible(false);
    item_->setParentItem(nullptr);
    // The item may be the sender of the click being handled right now, so its deletion waits for
    // the event loop. Hiding and unparenting it above take it off the screen and out of its
    // siblings at once.
    item_->deleteLater();
}

}  // namespace ludo::app
