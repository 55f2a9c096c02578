/*
 * Shows shared text, with or without a picture, in one window that is built on first use and kept
 * for later shares. Both share calls end in open(), which stores the content, clears the old
 * notice and brings the window forward. The QML inside reaches this object as "Share", reads its
 * properties and calls back to copy, save, mail or close. Those actions, apart from closing,
 * report through tell(), so the user sees the outcome in the window while the log gets its own
 * line.
 */
#include "services/DesktopShareSheet.h"

#include "engine/QmlFaults.h"

#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QSaveFile>
#include <QStandardPaths>

namespace ludo::app {

namespace {

// Mail bodies break lines as CRLF.
QByteArray mailEncoded(QString value) {
    // Existing CRLF pairs are first reduced to LF; otherwise the next replacement would turn them
    // into CR CR LF. Either kind of line break ends up as %0D%0A.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QUrl::toPercentEncoding(value);
}

// QFileInfo and QSaveFile need a plain path, while a file dialog hands over a file: URL.
QString localPath(const QString& pathOrUrl) {
    if (pathOrUrl.startsWith(QLatin1StringView("file:"))) {
        return QUrl(pathOrUrl).toLocalFile();
    }
    return pathOrUrl;
}

}  // namespace

// Mail addresses go to the desktop's handler until setMailOpener() puts another function in its
// place.
DesktopShareSheet::DesktopShareSheet(QQmlEngine& qml, platform::Log& log)
    : qml_(qml),
      log_(log),
      openMail_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

DesktopShareSheet::~DesktopShareSheet() {
    content_.reset();  // before the context it runs in
    context_.reset();
}

QUrl DesktopShareSheet::mailtoUrl(const QString& subject, const QString& body) {
    QByteArray address = "mailto:?subject=" + mailEncoded(subject);
    address += "&body=" + mailEncoded(body);
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

void DesktopShareSheet::shareText(const std::string& subject, const std::string& text) {
    log_.write("Share sheet: text");
    open(QString::fromStdString(subject), QString::fromStdString(text), {});
}

void DesktopShareSheet::shareScreenshot(const std::string& imagePath, const std::string& text) {
    log_.write("Share sheet: screenshot " + imagePath);
    QString picture = QString::fromStdString(imagePath);
    // A capture already gone is offered as no picture, not as an empty frame to save.
    if (!QFileInfo(picture).isFile()) {
        log_.write(platform::LogLevel::Warning,
                   "Share sheet: the screenshot " + imagePath + " is gone; sharing the text only");
        picture.clear();
    }
    open(tr("Share via"), QString::fromStdString(text), std::move(picture));
}

void DesktopShareSheet::open(QString subject, QString text, QString picture) {
    subject_ = std::move(subject);
    text_ = std::move(text);
    picture_ = std::move(picture);
    // Clears the notice left by an earlier share, since the window and its state are reused.
    tell({}, false);
    ensureWindow();
    emit shareChanged();
    window_->show();
    window_->raise();
    window_->requestActivate();
    if (content_) {
        content_->forceActiveFocus();
    }
}

// Runs its setup once. If the QML cannot be created, the window exists with content_ null, so code
// using content_ has to check it.
void DesktopShareSheet::ensureWindow() {
    if (window_) {
        return;
    }
    window_ = std::make_unique<QQuickWindow>();
    window_->setTitle(tr("Share"));
    window_->setFlags(Qt::Dialog);
    window_->setModality(Qt::ApplicationModal);
    window_->resize(360, 560);
    window_->installEventFilter(this);
    context_ = std::make_unique<QQmlContext>(qml_.rootContext());
    // Set before the component is created, so its bindings find "Share" on their first evaluation.
    context_->setContextProperty(QStringLiteral("Share"), this);
    QQmlComponent component(&qml_, QUrl(QStringLiteral("qrc:/qml/share/ShareWindow.qml")));
    content_.reset(qobject_cast<QQuickItem*>(component.create(context_.get())));
    if (!content_) {
        reportQmlFault(log_, "Share window: " + component.errorString());
        return;
    }
    // content_ deletes the item, so the QML engine must not collect it as well. The parent item
    // set next is only the visual parent and takes no ownership.
    QQmlEngine::setObjectOwnership(content_.get(), QQmlEngine::CppOwnership);
    content_->setParentItem(window_->contentItem());
    connect(window_.get(), &QWindow::widthChanged, this, [this]() { fitContent(); });
    connect(window_.get(), &QWindow::heightChanged, this, [this]() { fitContent(); });
    fitContent();
}

// The item does not follow the window by itself, so this runs once at setup and again on each
// width or height change.
void DesktopShareSheet::fitContent() {
    if (content_ && window_) {
        content_->setSize(window_->size());
    }
}

// The window's own close button takes the same path as the Close action. The event is then passed
// on, not swallowed.
bool DesktopShareSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() && event->type() == QEvent::Close) {
        close();
    }
    return QObject::eventFilter(watched, event);
}

void DesktopShareSheet::tell(const QString& notice, bool error) {
    notice_ = notice;
    noticeIsError_ = error;
    emit noticeChanged();
}

void DesktopShareSheet::copyText() {
    QGuiApplication::clipboard()->setText(text_);
    log_.write("Share sheet: text copied to the clipboard");
    tell(tr("Copied. Paste it wherever you like."), false);
}

bool DesktopShareSheet::savePicture(const QString& pathOrUrl) {
    // Logs the technical reason, shows the user the translated notice, and returns false so that
    // each failed check can return it directly.
    const auto refuse = [this](const QString& notice, const std::string& why) {
        log_.write(platform::LogLevel::Warning, "Share sheet: picture not saved: " + why);
        tell(notice, true);
        return false;
    };
    if (picture_.isEmpty()) {
        return refuse(tr("There is no picture to save."), "nothing to save");
    }
    QString path = localPath(pathOrUrl.trimmed());
    if (path.isEmpty()) {
        return refuse(tr("Choose a file to save the picture to."), "no file chosen");
    }
    // Always a PNG: a name without that ending gets it, so the file opens as what it is.
    if (QFileInfo(path).suffix().compare(QLatin1StringView("png"), Qt::CaseInsensitive) != 0) {
        path += QStringLiteral(".png");
    }
    // Read before the target is opened, so an unreadable capture never touches the chosen file.
    const QImage image(picture_);
    if (image.isNull()) {
        return refuse(tr("The picture could not be read any more."),
                      "cannot read " + picture_.toStdString());
    }
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a file already
    // there survives a failed save.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return refuse(
            tr("Could not save to %1: %2").arg(path, file.errorString()),
            "cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    }
    if (!image.save(&file, "PNG")) {
        // After a cancel commit() returns false, so a failed encoding takes the same error path as
        // a failed write.
        file.cancelWriting();
    }
    if (!file.commit()) {
        return refuse(
            tr("Could not save to %1: %2").arg(path, file.errorString()),
            "cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    }
    log_.write("Share sheet: picture saved to " + path.toStdString());
    tell(tr("Saved to %1").arg(QDir::toNativeSeparators(path)), false);
    return true;
}

void DesktopShareSheet::sendMail() {
    const QUrl url = mailtoUrl(tr("Ludo Zarnico"), text_);
    // An empty opener is tested first, because calling an empty std::function throws.
    if (openMail_ && openMail_(url)) {
        log_.write("Share sheet: handed to the mail program");
        tell(tr("Your mail program opens with the message."), false);
        return;
    }
    log_.write(platform::LogLevel::Warning, "Share sheet: no mail program could be opened");
    tell(tr("No mail program could be opened. Copy the text instead."), true);
}

// Only hides the window; it and its content stay ready for the next share.
void DesktopShareSheet::close() {
    if (window_ && window_->isVisible()) {
        window_->hide();
    }
}

// Falls back to the home folder when there is no pictures folder on disk. The name carries the
// time to the second, so captures saved at different moments seldom propose the same file.
QUrl DesktopShareSheet::suggestedPictureFile() const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    const QString name =
        QStringLiteral("ludo-zarnico-%1.png")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    return QUrl::fromLocalFile(QDir(folder).filePath(name));
}

}  // namespace ludo::app
