/*
 * Passes amounts and texts to the shared coin formatter, converting between Qt and standard
 * strings around it.
 */
#include "engine/CoinFormat.h"

#include "state/CoinText.h"

namespace ludo::app {

QString CoinFormat::grouped(qint64 coins) const {
    return QString::fromStdString(coins::grouped(coins));
}

QString CoinFormat::shortForm(const QString& text) const {
    return QString::fromStdString(coins::shortForm(text.toStdString()));
}

}  // namespace ludo::app
