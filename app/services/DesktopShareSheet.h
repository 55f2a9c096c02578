#pragma once
// The device's share sheet on a desktop, in a window of our own beside the game's: the text can
// be copied to the clipboard or handed to the system's mail client, and a screen capture saved
// to a file the player picks. Nothing is posted anywhere by the game itself.

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "platform/DeviceServices.h"
#include "platform/Log.h"

namespace ludo::app {

class DesktopShareSheet final : public QObject, public platform::ShareSheet {
    Q_OBJECT
    Q_PROPERTY(QString subject READ subject NOTIFY shareChanged)
    Q_PROPERTY(QString text READ text NOTIFY shareChanged)
    Q_PROPERTY(QString picture READ picture NOTIFY shareChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(bool noticeIsError READ noticeIsError NOTIFY noticeChanged)

public:
    using MailOpener = std::function<bool(const QUrl&)>;

    // Made with the game's QML engine, so it draws with the game's controls and assets.
    DesktopShareSheet(QQmlEngine& qml, platform::Log& log);
    ~DesktopShareSheet() override;
    DesktopShareSheet(const DesktopShareSheet&) = delete;
    DesktopShareSheet& operator=(const DesktopShareSheet&) = delete;

    void shareText(const std::string& subject, const std::string& text) override;
    void shareScreenshot(const std::string& imagePath, const std::string& text) override;

    // mailto: with the subject and body percent-encoded, so no text can add a header or recipient.
    static QUrl mailtoUrl(const QString& subject, const QString& body);

    QString subject() const { return subject_; }
    QString text() const { return text_; }
    QString picture() const { return picture_; }
    QString notice() const { return notice_; }
    bool noticeIsError() const { return noticeIsError_; }
    bool isOpen() const { return window_ != nullptr && window_->isVisible(); }
    QQuickWindow* window() const { return window_.get(); }
    QQuickItem* content() const { return content_.get(); }
    // Tests hand the address to a recorder instead of the desktop.
    void setMailOpener(MailOpener opener) { openMail_ = std::move(opener); }

    // The window's buttons. `savePicture` takes a local path or a file: URL from the dialog.
    Q_INVOKABLE void copyText();
    Q_INVOKABLE bool savePicture(const QString& pathOrUrl);
    Q_INVOKABLE void sendMail();
    Q_INVOKABLE void close();
    // What the file dialog proposes: the pictures folder and a name with the date.
    Q_INVOKABLE QUrl suggestedPictureFile() const;

signals:
    void shareChanged();
    void noticeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open(QString subject, QString text, QString picture);
    void ensureWindow();
    void fitContent();
    void tell(const QString& notice, bool error);

    QQmlEngine& qml_;
    platform::Log& log_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQmlContext> context_;  // the game's root context, plus "Share"
    std::unique_ptr<QQuickItem> content_;
    QString subject_;
    QString text_;
    QString picture_;  // local path of the capture; empty for a text share
    QString notice_;
    bool noticeIsError_ = false;
    MailOpener openMail_;
};

}  // namespace ludo::app
