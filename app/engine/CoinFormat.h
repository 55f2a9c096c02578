#pragma once
// The game's coin texts (state/CoinText.h) for the screens, as the context object "Coins": QML
// shows amounts in these forms and formats none itself.

#include <QObject>
#include <QString>

namespace ludo::app {

class CoinFormat : public QObject {
    Q_OBJECT

public:
    explicit CoinFormat(QObject* parent = nullptr) : QObject(parent) {}

    // "1 000", "100 000".
    Q_INVOKABLE QString grouped(qint64 coins) const;
    // "15000" -> "15k", "+15000" -> "+15k"; text that is no whole number as it stands.
    Q_INVOKABLE QString shortForm(const QString& text) const;
};

}  // namespace ludo::app
