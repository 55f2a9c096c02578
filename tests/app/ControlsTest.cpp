// QuickTest runner for our QML controls, with the engine's context objects they read. A QML
// fault fails the run: inside a test function through the test case's failOnWarning (see
// tst_controls.qml); while the file loads, before any test runs, through the handler below.

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <cstdio>
#include <string>
#include <vector>

#include "QmlFaultFilter.h"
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

namespace {

// Qt's test log takes the messages while test functions run; this handler sees the others.
struct OutsideTests {
    QtMessageHandler previous = nullptr;
    std::vector<std::string> faults;
};

OutsideTests& outsideTests() {
    static OutsideTests messages;
    return messages;
}

void recordOutsideTests(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (ludo::app::test::isQmlFault(type, context, text)) {
        outsideTests().faults.push_back(text.toStdString());
    }
    if (outsideTests().previous != nullptr) {
        outsideTests().previous(type, context, text);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QTEST_SET_MAIN_SOURCE_PATH
    outsideTests().previous = qInstallMessageHandler(&recordOutsideTests);
    ControlsSetup setup;
    const int failed =
        quick_test_main_with_setup(argc, argv, "controls", QUICK_TEST_SOURCE_DIR, &setup);
    for (const auto& fault : outsideTests().faults) {
        std::fprintf(stderr, "FAIL!  : QML message outside the test functions: %s\n",
                     fault.c_str());
    }
    return outsideTests().faults.empty() ? failed : 1;
}

#include "ControlsTest.moc"
