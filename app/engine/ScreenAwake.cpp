/*
 * Asks the screen saver service over D-Bus to hold off, and withdraws the request later. set()
 * stores the wish, then asks for a cookie or gives back the one held. The answer arrives later, so
 * the wish is checked again at that point.
 */
#include "engine/ScreenAwake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace ludo::app {

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
}  // namespace

ScreenAwake::~ScreenAwake() {
    release();
}

void ScreenAwake::set(bool awake) {
    wanted_ = awake;
    if (awake) {
        inhibit();
    } else {
        release();
    }
}

void ScreenAwake::inhibit() {
    // One cookie at a time: a second would overwrite the first, which could then not be given
    // back.
    if (cookie_ || asking_) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        log_("Keep the screen awake: no session bus, the screen saver is left alone");
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    call << QStringLiteral("Ludo Zarnico") << QStringLiteral("A match is running");
    asking_ = true;
    // Asked without waiting: a missing service must not hold up the frame.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // Cleared before the error check, so a later set(true) can ask again after a failure.
        asking_ = false;
        QDBusPendingReply<quint32> reply = *w;
        if (reply.isError()) {
            log_("Keep the screen awake: " + reply.error().message().toStdString());
            return;
        }
        cookie_ = reply.value();
        if (!wanted_) {
            release();  // switched off while the answer was on its way
        }
    });
}

void ScreenAwake::release() {
    // While a request is unanswered there is no cookie to return yet; the reply handler does it on
    // arrival.
    if (!cookie_) {
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
    call << *cookie_;
    QDBusConnection::sessionBus().asyncCall(call, 2000);
    cookie_.reset();
}

}  // namespace ludo::app
