#pragma once
// The social-network sandbox's own sign-in window, in a window of its own beside the game's:
// the player picks one of the device's sandbox accounts or makes one, grants the permissions the
// game asks for (each may be unticked), or cancels. It answers the sandbox SDK's chooser.

#include <QObject>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "net/SocialSandboxSdk.h"

namespace ludo::app {

class SandboxSignInWindow final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY requestChanged)
    Q_PROPERTY(QStringList permissions READ permissions NOTIFY requestChanged)

public:
    // Made with the game's QML engine, so it draws with the game's controls and assets.
    explicit SandboxSignInWindow(QQmlEngine& qml);
    ~SandboxSignInWindow() override;
    SandboxSignInWindow(const SandboxSignInWindow&) = delete;
    SandboxSignInWindow& operator=(const SandboxSignInWindow&) = delete;

    // What the SDK calls; safe to keep after this window is gone (it then cancels).
    platform::net::SocialSandboxChooser chooser();

    QVariantList accounts() const { return accounts_; }
    QStringList permissions() const { return permissions_; }
    bool isOpen() const { return window_ != nullptr && window_->isVisible(); }
    QQuickWindow* window() const { return window_.get(); }
    QQuickItem* content() const { return content_.get(); }

    // The window's buttons.
    Q_INVOKABLE void signInAs(const QString& userId, const QStringList& granted);
    Q_INVOKABLE void createAccount(const QString& name, const QStringList& granted);
    Q_INVOKABLE void cancel();

signals:
    void requestChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open(const platform::net::SocialSandboxSignInRequest& request,
              std::function<void(platform::net::SocialSandboxChoice)> answer);
    void finish(platform::net::SocialSandboxChoice choice);
    void ensureWindow();
    void fitContent();

    QQmlEngine& qml_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQmlContext> context_;  // the game's root context, plus "Sandbox"
    std::unique_ptr<QQuickItem> content_;
    QVariantList accounts_;
    QStringList permissions_;
    std::function<void(platform::net::SocialSandboxChoice)> answer_;
};

}  // namespace ludo::app
