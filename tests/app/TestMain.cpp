// One QGuiApplication for every test; each test makes its own engine in its own folders.
// A QML warning or error (a TypeError, a binding loop, a value that cannot be assigned) fails
// the test that was running when it came: a broken screen otherwise passes unnoticed.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QmlFaultFilter.h"

namespace {

class QmlMessages {
public:
    static QmlMessages& instance() {
        static QmlMessages messages;
        return messages;
    }

    void install() { previous_ = qInstallMessageHandler(&QmlMessages::handle); }

    // What came since the last call, during a test or between tests.
    std::vector<std::string> takeFromTest() { return take(duringTest_); }
    std::vector<std::string> takeFromOutsideTests() { return take(outsideTests_); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        QmlMessages& self = instance();
        {
            // Under the lock: messages come from the loader's threads too.
            const std::lock_guard lock(self.mutex_);
            self.record(type, context, text);
        }
        if (self.previous_ != nullptr) {
            self.previous_(type, context, text);
        }
    }

    void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!ludo::app::test::isQmlFault(type, context, text)) {
            return;
        }
        auto& into = testing::UnitTest::GetInstance()->current_test_info() != nullptr
                         ? duringTest_
                         : outsideTests_;
        into.push_back(text.toStdString());
    }

    std::vector<std::string> take(std::vector<std::string>& from) {
        const std::lock_guard lock(mutex_);
        std::vector<std::string> taken;
        taken.swap(from);
        return taken;
    }

    QtMessageHandler previous_ = nullptr;
    std::mutex mutex_;
    std::vector<std::string> duringTest_;
    std::vector<std::string> outsideTests_;
};

// Runs after the test's fixture is gone, so what its engine printed on the way out counts too.
class FailOnQmlMessages : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        for (const auto& message : QmlMessages::instance().takeFromTest()) {
            ADD_FAILURE() << "QML message: " << message;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Listing tests needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        qputenv("QT_QUICK_BACKEND", "software");
    }
    testing::InitGoogleTest(&argc, argv);
    QmlMessages::instance().install();
    ludo::app::test::enableGameQmlFaults();
    // The listener list owns its listeners.
    testing::UnitTest::GetInstance()->listeners().Append(
        std::make_unique<FailOnQmlMessages>().release());
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ludo-zarnico-tests"));
    const int status = RUN_ALL_TESTS();
    const auto outside = QmlMessages::instance().takeFromOutsideTests();
    for (const auto& message : outside) {
        std::fprintf(stderr, "QML message outside any test: %s\n", message.c_str());
    }
    return outside.empty() ? status : 1;
}
