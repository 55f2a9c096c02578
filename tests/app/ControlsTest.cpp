// QuickTest runner for our QML controls, with the engine's context objects they read.

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "engine/Assets.h"
#include "engine/CoinFormat.h"
#include "engine/QtEngine.h"

class ControlsSetup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->rootContext()->setContextProperty(QStringLiteral("Assets"), &assets_);
        engine->rootContext()->setContextProperty(QStringLiteral("Ludo"), &ui_);
        engine->rootContext()->setContextProperty(QStringLiteral("Coins"), &coins_);
    }

private:
    ludo::app::Assets assets_;
    ludo::app::LudoUi ui_;
    ludo::app::CoinFormat coins_;
};

QUICK_TEST_MAIN_WITH_SETUP(controls, ControlsSetup)

#include "ControlsTest.moc"
