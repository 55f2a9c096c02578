#pragma once
// A fault in the window's QML (a TypeError in a binding, a value that cannot be assigned, a
// component that does not load) goes to the game's log as a warning. It also goes to Qt's
// message handler under the category "ludo.qml", which is off unless enabled: the window tests
// enable it and fail the test that caused it.

#include <QLoggingCategory>
#include <QString>

#include "platform/Log.h"

Q_DECLARE_LOGGING_CATEGORY(ludoQml)

namespace ludo::app {

void reportQmlFault(platform::Log& log, const QString& text);

}  // namespace ludo::app
