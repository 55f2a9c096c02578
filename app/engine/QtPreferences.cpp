/*
 * Keeps each preference in one of two groups of an INI file, int/ or text/, picked by the setter
 * used. A setter first removes the key's entry in the other group, so the last type written wins,
 * and a getter looks only in its own group. QSettings holds the changes and writes them out on its
 * own now and then; save() forces it.
 */
#include "engine/QtPreferences.h"

#include <QStandardPaths>

namespace ludo::app {

namespace {

// Keys are stored percent-encoded so that '/' or '\' in a key cannot open a settings group.
QString intKey(std::string_view key) {
    // The key "a/b" becomes int/a%2Fb, one entry inside the group.
    return QStringLiteral("int/") +
           QString::fromLatin1(
               QByteArray(key.data(), static_cast<qsizetype>(key.size())).toPercentEncoding());
}
QString textKey(std::string_view key) {
    return QStringLiteral("text/") +
           QString::fromLatin1(
               QByteArray(key.data(), static_cast<qsizetype>(key.size())).toPercentEncoding());
}

}  // namespace

QtPreferences::QtPreferences(const QString& file) {
    QString path = file;
    if (path.isEmpty()) {
        path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/ludo-zarnico/ludo.conf");
    }
    settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

bool QtPreferences::has(std::string_view key) const {
    return settings_->contains(intKey(key)) || settings_->contains(textKey(key));
}

std::int32_t QtPreferences::getInt(std::string_view key, std::int32_t fallback) const {
    bool ok = false;
    // A missing key or a value that is not a number leaves ok false, and the fallback is returned.
    const int value = settings_->value(intKey(key)).toInt(&ok);
    return ok ? value : fallback;
}

std::string QtPreferences::getString(std::string_view key, std::string_view fallback) const {
    const QVariant value = settings_->value(textKey(key));
    // Only a missing entry gives the fallback; a stored empty string comes back empty.
    if (!value.isValid()) {
        return std::string(fallback);
    }
    return value.toString().toStdString();
}

void QtPreferences::setInt(std::string_view key, std::int32_t value) {
    settings_->remove(textKey(key));
    settings_->setValue(intKey(key), value);
}

void QtPreferences::setString(std::string_view key, std::string_view value) {
    settings_->remove(intKey(key));
    settings_->setValue(textKey(key),
                        QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

void QtPreferences::deleteKey(std::string_view key) {
    settings_->remove(intKey(key));
    settings_->remove(textKey(key));
}

void QtPreferences::deleteAll() {
    settings_->clear();
}

void QtPreferences::save() {
    settings_->sync();
}

}  // namespace ludo::app
