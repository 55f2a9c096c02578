#pragma once
// Forwards any Qt signal, whatever its arguments, to a C++ callback: QML signals are found by
// name at run time, so they cannot be connected to a lambda directly.

#include <QMetaMethod>
#include <QObject>
#include <functional>

namespace ludo::app {

class SignalRelay : public QObject {
    Q_OBJECT
public:
    explicit SignalRelay(std::function<void()> callback, QObject* parent = nullptr)
        : QObject(parent), callback_(std::move(callback)) {}

    // Connects `sender`'s signal with that normalized signature ("clicked()"); false if none.
    bool listen(QObject* sender, const char* signature) {
        const int index = sender->metaObject()->indexOfSignal(signature);
        if (index < 0) {
            return false;
        }
        const QMetaMethod signal = sender->metaObject()->method(index);
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("fire()"));
        return static_cast<bool>(QObject::connect(sender, signal, this, slot));
    }

public slots:
    void fire() {
        if (callback_) {
            callback_();
        }
    }

private:
    std::function<void()> callback_;
};

}  // namespace ludo::app
