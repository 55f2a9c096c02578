/*
 * Shows a sandbox sign-in request in a modal window of its own and hands the player's choice back
 * through a callback. The function from chooser() leads into open(), which stores the callback and
 * the lists that QML reads, builds the window on first use and shows it. The QML buttons, and
 * closing the window, all end in finish(). The shared state is answer_: it is set while a request
 * waits and is emptied before it is called, so a request is answered once.
 */
#include "services/SandboxSignInWindow.h"

#include <QEvent>
#include <QQmlComponent>
#include <QVariantMap>

namespace ludo::app {

using platform::net::SocialSandboxChoice;
using platform::net::SocialSandboxSignInRequest;

namespace {

std::vector<std::string> toStd(const QStringList& list) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& item : list) {
        out.push_back(item.toStdString());
    }
    return out;
}

}  // namespace

SandboxSignInWindow::SandboxSignInWindow(QQmlEngine& qml) : qml_(qml) {}

SandboxSignInWindow::~SandboxSignInWindow() {
    // A sign-in still waiting hears that it was cancelled.
    if (answer_) {
        auto answer = std::move(answer_);
        answer(SocialSandboxChoice{true, {}, {}, {}});
    }
    content_.reset();  // before the context it runs in
    context_.reset();
}

platform::net::SocialSandboxChooser SandboxSignInWindow::chooser() {
    // The QPointer turns null when the window object is destroyed, so a chooser kept longer
    // answers with a cancel instead of reaching into freed memory.
    return [window = QPointer<SandboxSignInWindow>(this)](
               const SocialSandboxSignInRequest& request,
               std::function<void(SocialSandboxChoice)> answer) {
        if (window.isNull()) {
            answer(SocialSandboxChoice{true, {}, {}, {}});
            return;
        }
        window->open(request, std::move(answer));
    };
}

void SandboxSignInWindow::ensureWindow() {
    if (window_) {
        return;
    }
    window_ = std::make_unique<QQuickWindow>();
    window_->setTitle(tr("Social Sandbox \u2014 Sign in"));
    window_->setFlags(Qt::Dialog);
    window_->setModality(Qt::ApplicationModal);
    window_->resize(360, 600);
    window_->installEventFilter(this);
    context_ = std::make_unique<QQmlContext>(qml_.rootContext());
    context_->setContextProperty(QStringLiteral("Sandbox"), this);
    QQmlComponent component(&qml_, QUrl(QStringLiteral("qrc:/qml/sandbox/SandboxSignIn.qml")));
    content_.reset(qobject_cast<QQuickItem*>(component.create(context_.get())));
    // window_ is already set here, so a later open() does not load the QML again; it shows the
    // window without content, and closing it still cancels.
    if (!content_) {
        qWarning("Social sandbox window: %s", qPrintable(component.errorString()));
        return;
    }
    // content_ deletes the item, so the QML engine must not collect it as well.
    QQmlEngine::setObjectOwnership(content_.get(), QQmlEngine::CppOwnership);
    content_->setParentItem(window_->contentItem());
    connect(window_.get(), &QWindow::widthChanged, this, [this]() { fitContent(); });
    connect(window_.get(), &QWindow::heightChanged, this, [this]() { fitContent(); });
    fitContent();
}

void SandboxSignInWindow::fitContent() {
    if (content_ && window_) {
        content_->setSize(window_->size());
    }
}

// Closing the window is the same as its cancel button.
bool SandboxSignInWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() && event->type() == QEvent::Close) {
        cancel();
    }
    return QObject::eventFilter(watched, event);
}

void SandboxSignInWindow::open(const SocialSandboxSignInRequest& request,
                               std::function<void(SocialSandboxChoice)> answer) {
    // One sign-in at a time: an earlier one still open is cancelled.
    if (answer_) {
        finish(SocialSandboxChoice{true, {}, {}, {}});
    }
    answer_ = std::move(answer);
    accounts_.clear();
    for (const auto& account : request.accounts) {
        QVariantMap entry;
        entry.insert(QStringLiteral("userId"), QString::fromStdString(account.userId));
        entry.insert(QStringLiteral("name"), QString::fromStdString(account.name));
        accounts_.push_back(entry);
    }
    permissions_.clear();
    for (const auto& permission : request.permissions) {
        permissions_.push_back(QString::fromStdString(permission));
    }
    ensureWindow();
    // One signal serves both properties, so both lists must be filled before it; content kept from
    // an earlier request refreshes its bindings here.
    emit requestChanged();
    window_->show();
    window_->raise();
    window_->requestActivate();
    if (content_) {
        content_->forceActiveFocus();
    }
}

void SandboxSignInWindow::finish(SocialSandboxChoice choice) {
    if (window_) {
        window_->hide();
    }
    if (answer_) {
        // Moved out and cleared before the call, because the callback may start the next sign-in
        // at once; clearing afterwards would wipe the new request's callback.
        auto answer = std::move(answer_);
        answer_ = nullptr;
        answer(std::move(choice));
    }
}

void SandboxSignInWindow::signInAs(const QString& userId, const QStringList& granted) {
    finish(SocialSandboxChoice{false, userId.toStdString(), {}, toStd(granted)});
}

void SandboxSignInWindow::createAccount(const QString& name, const QStringList& granted) {
    // The user id stays empty, and the name goes in its place without the spaces around it: " Ann
    // " becomes "Ann".
    finish(SocialSandboxChoice{false, {}, name.trimmed().toStdString(), toStd(granted)});
}

void SandboxSignInWindow::cancel() {
    finish(SocialSandboxChoice{true, {}, {}, {}});
}

}  // namespace ludo::app
