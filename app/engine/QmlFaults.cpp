#include "engine/QmlFaults.h"

// Warnings off by default: the log already has them for players and operators.
Q_LOGGING_CATEGORY(ludoQml, "ludo.qml", QtCriticalMsg)

namespace ludo::app {

void reportQmlFault(platform::Log& log, const QString& text) {
    log.write(platform::LogLevel::Warning, "QML: " + text.toStdString());
    qCWarning(ludoQml).noquote() << text;
}

}  // namespace ludo::app
