#pragma once
// The language the window speaks, as the context object "Languages": the system's own when the
// player has not chosen one (and we ship it), else the one chosen in the settings, kept in the
// preferences. A choice takes effect at once: every qsTr binding and every text the game code
// writes from then on comes in the new language.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <memory>

class QQmlEngine;

namespace ludo::platform {
class Preferences;
}

namespace ludo::app {

class Languages : public QObject {
    Q_OBJECT
    // "" while the system decides, else a code of `codes`.
    Q_PROPERTY(QString choice READ choice NOTIFY changed)
    // The language shown now: "en", "de" or "fr".
    Q_PROPERTY(QString current READ current NOTIFY changed)
    // What the settings show for the choice: "System (Deutsch)", "Français"...
    Q_PROPERTY(QString choiceName READ choiceName NOTIFY changed)

public:
    static constexpr const char* kPreferenceKey = "Language";

    explicit Languages(platform::Preferences& preferences, QObject* parent = nullptr);
    ~Languages() override;

    // The languages we ship, in the settings' order.
    static QStringList codes();
    // A language's name in that language.
    static QString nativeName(const QString& code);
    // The shipped language the system's locale asks for first; English when it asks for none.
    static QString systemLanguage();

    // Retranslates this engine's bindings on each change.
    void attach(QQmlEngine& engine) { qml_ = &engine; }
    // For this run only (--language), the stored choice left as it is.
    void overrideForRun(const QString& code);

    QString choice() const { return choice_; }
    QString current() const { return current_; }
    QString choiceName() const;

    // "" (the system's) or a shipped code; anything else is refused and logged by the caller.
    Q_INVOKABLE bool choose(const QString& code);
    // The settings' button: system, then each shipped language, then the system again.
    Q_INVOKABLE void chooseNext();

signals:
    void changed();

private:
    void apply(const QString& code);

    platform::Preferences& preferences_;
    QQmlEngine* qml_ = nullptr;
    std::unique_ptr<QTranslator> translator_;
    QString choice_;
    QString current_ = QStringLiteral("en");
};

}  // namespace ludo::app
