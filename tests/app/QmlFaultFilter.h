#pragma once
// Which of Qt's messages are faults of the QML under test, for the test programs that fail on
// them: a TypeError, a binding loop, a value that cannot be assigned, a missing property.

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QString>

#include <array>

namespace ludo::app::test {

// Messages of Qt's own that no QML of ours causes. Each entry says why it is allowed.
inline const std::array<QRegularExpression, 0>& qtNoise() {
    static const std::array<QRegularExpression, 0> patterns{};
    return patterns;
}

// The game's engine reports its QML faults under "ludo.qml" (engine/QmlFaults.h); a QML engine
// of Qt's own names the file (qrc:/qml/...:47:21: ...), uses the "qml" or "js" category for
// console output, or speaks as one of its QQml* classes; Qt Quick's items (QQuickItem: ...)
// complain of what the QML asked of them.
inline bool isQmlFault(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg) {
        return false;
    }
    const QString file = QString::fromUtf8(context.file != nullptr ? context.file : "");
    const QString category = QString::fromUtf8(context.category != nullptr ? context.category : "");
    const QRegularExpression qmlPlace(QStringLiteral(R"(\.(qml|js|mjs):\d+)"));
    const bool fromQml =
        file.endsWith(QStringLiteral(".qml")) || file.endsWith(QStringLiteral(".js")) ||
        file.startsWith(QStringLiteral("qrc:")) || category == QStringLiteral("ludo.qml") ||
        category == QStringLiteral("qml") || category == QStringLiteral("js") ||
        category.startsWith(QStringLiteral("qt.qml")) || text.contains(qmlPlace) ||
        text.contains(QStringLiteral("qrc:/")) || text.startsWith(QStringLiteral("QQml")) ||
        text.startsWith(QStringLiteral("QQuick"));
    if (!fromQml) {
        return false;
    }
    for (const auto& pattern : qtNoise()) {
        if (text.contains(pattern)) {
            return false;
        }
    }
    return true;
}

// The game's engine sends its QML faults to Qt's handler only when asked.
inline void enableGameQmlFaults() {
    QLoggingCategory::setFilterRules(QStringLiteral("ludo.qml.warning=true"));
}

}  // namespace ludo::app::test
