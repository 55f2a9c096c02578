/*
 * Keeps the player's choice apart from the language in use: an empty choice stands for the
 * system's. Every change ends in apply, which swaps the translator, refreshes QML and signals the
 * change; only choose writes to the preferences.
 */
#include "engine/Languages.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlEngine>

#include "platform/Preferences.h"

namespace ludo::app {

Languages::Languages(platform::Preferences& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences) {
    const QString stored =
        QString::fromStdString(preferences_.getString(kPreferenceKey, std::string_view{}));
    // A stored code that is not shipped counts as no choice, but stays in the preferences.
    choice_ = codes().contains(stored) ? stored : QString();
    apply(choice_.isEmpty() ? systemLanguage() : choice_);
}

Languages::~Languages() {
    if (translator_ != nullptr) {
        QCoreApplication::removeTranslator(translator_.get());
    }
}

QStringList Languages::codes() {
    return {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")};
}

QString Languages::nativeName(const QString& code) {
    if (code == QStringLiteral("de")) {
        return QStringLiteral("Deutsch");
    }
    if (code == QStringLiteral("fr")) {
        return QStringLiteral("Fran\u00e7ais");
    }
    return QStringLiteral("English");
}

QString Languages::systemLanguage() {
    for (const QString& wanted : QLocale::system().uiLanguages()) {
        // Only the language part counts: "de-AT" gives "de".
        const QString code = wanted.left(2).toLower();
        if (codes().contains(code)) {
            return code;
        }
    }
    return QStringLiteral("en");
}

QString Languages::choiceName() const {
    if (choice_.isEmpty()) {
        return QCoreApplication::translate("Core", "System (%1)").arg(nativeName(current_));
    }
    return nativeName(choice_);
}

void Languages::overrideForRun(const QString& code) {
    if (codes().contains(code)) {
        choice_ = code;
        apply(code);
    }
}

// An unknown code changes nothing.
bool Languages::choose(const QString& code) {
    if (!code.isEmpty() && !codes().contains(code)) {
        return false;
    }
    choice_ = code;
    if (code.isEmpty()) {
        preferences_.deleteKey(kPreferenceKey);
    } else {
        preferences_.setString(kPreferenceKey, code.toStdString());
    }
    preferences_.save();
    apply(code.isEmpty() ? systemLanguage() : code);
    return true;
}

void Languages::chooseNext() {
    const QStringList order = codes();
    // An empty choice gives -1, so the next is entry 0, "en"; after "fr" at 2, index 3 is past the
    // end and the system's turn comes.
    const qsizetype at = order.indexOf(choice_);
    choose(at + 1 < order.size() ? order.at(at + 1) : QString());
}

void Languages::apply(const QString& code) {
    if (translator_ != nullptr) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    current_ = code;
    // The source texts are English, so "en" needs no translator.
    if (code != QStringLiteral("en")) {
        auto loaded = std::make_unique<QTranslator>();
        if (loaded->load(QStringLiteral(":/i18n/ludo-zarnico_%1.qm").arg(code))) {
            QCoreApplication::installTranslator(loaded.get());
            translator_ = std::move(loaded);
        } else {
            // If the file can't be loaded, English is shown while choice_ stays as picked.
            current_ = QStringLiteral("en");
        }
    }
    // Comes after the new translator is installed, since the bindings fetch their texts again
    // right here.
    if (qml_ != nullptr) {
        qml_->retranslate();
    }
    emit changed();
}

}  // namespace ludo::app
