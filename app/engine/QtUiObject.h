#pragma once
// A scene object in the window: a wrapper of the QML item with that objectName. Every one of
// our controls speaks the same small property protocol (active, text, picture, tint,
// interactable, fill, scaleX/scaleY, animation, clicked()); plain Qt Quick items fall back to
// their own visible/color/scale properties.

#include <QPointer>
#include <QQuickItem>
#include <map>
#include <memory>
#include <string>

#include "engine/SignalRelay.h"
#include "platform/UiObject.h"

namespace ludo::app {

class QtEngine;

class QtUiObject final : public platform::UiObject {
public:
    QtUiObject(QtEngine& engine, QQuickItem* item);
    ~QtUiObject() override;

    QQuickItem* item() const { return item_.data(); }
    // The scene that held the item went away, or the item was deleted.
    void markGone() { destroyed_ = true; }

    const std::string& name() const override { return name_; }
    std::string path() const override;

    bool active() const override;
    void setActive(bool active) override;
    bool activeInHierarchy() const override;

    std::string text() const override;
    void setText(const std::string& text) override;

    platform::Picture picture() const override;
    void setPicture(const platform::Picture& picture) override;

    platform::Color color() const override;
    void setColor(const platform::Color& color) override;

    bool interactable() const override;
    void setInteractable(bool interactable) override;

    platform::Vec2 position() const override;
    void setPosition(platform::Vec2 position) override;
    platform::Vec2 size() const override;
    void setSize(platform::Vec2 size) override;

    platform::Vec2 scale() const override;
    void setScale(platform::Vec2 scale) override;

    float rotation() const override;
    void setRotation(float degrees) override;

    void bringToFront() override;
    int drawOrder() const override;

    float fill() const override;
    void setFill(float fill) override;

    void playAnimation(const std::string& state) override;
    std::string currentAnimation() const override { return animation_; }
    void setAnimationSpeed(float speed) override;
    float animationSpeed() const override;

    bool isOn() const override;
    void setOn(bool on) override;

    UiObject* child(std::string_view relativePath) override;
    std::vector<UiObject*> children() override;
    UiObject* parent() override;
    void destroy() override;
    bool destroyed() const override { return destroyed_ || item_.isNull(); }

private:
    bool has(const char* property) const;
    QVariant read(const char* property) const;
    void write(const char* property, const QVariant& value);
    void animationFinished(const std::string& state);

    QtEngine& engine_;
    QPointer<QQuickItem> item_;
    std::string name_;
    std::string animation_;
    bool destroyed_ = false;
    std::unique_ptr<SignalRelay> clickRelay_;
    std::map<const QObject*, std::unique_ptr<SignalRelay>> animationRelays_;
};

}  // namespace ludo::app
