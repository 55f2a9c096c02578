// One QGuiApplication for every test; each test makes its own engine in its own folders.

#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    // Listing tests needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        qputenv("QT_QUICK_BACKEND", "software");
    }
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ludo-zarnico-tests"));
    return RUN_ALL_TESTS();
}
