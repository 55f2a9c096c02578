#pragma once
// The engine of the game window: QML scenes loaded by name from the resources, a layer for
// objects kept across scenes, scene objects as wrappers of QML items, the shared scheduler
// driven by wall time at the frame rate, and the device services of a desktop.

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QQuickView>
#include <QSoundEffect>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Assets.h"
#include "engine/BoardModel.h"
#include "engine/CoinFormat.h"
#include "engine/Languages.h"
#include "engine/LogFile.h"
#include "engine/QtPreferences.h"
#include "engine/QtUiObject.h"
#include "engine/ScreenAwake.h"
#include "platform/Engine.h"
#include "platform/headless/HeadlessEngine.h"

namespace ludo::app {

// What QML reads from the engine: the game's time scale (animations run faster with it) and the
// stage's scale on screen (pictures are rasterised at that size).
class LudoUi : public QObject {
    Q_OBJECT
    Q_PROPERTY(double timeScale READ timeScale NOTIFY timeScaleChanged)
    Q_PROPERTY(double uiScale READ uiScale WRITE setUiScale NOTIFY uiScaleChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale);
    double uiScale() const { return uiScale_; }
    void setUiScale(double scale);
    QString status() const { return status_; }
    void setStatus(const QString& status);

signals:
    void timeScaleChanged();
    void uiScaleChanged();
    void statusChanged();

private:
    double timeScale_ = 1;
    double uiScale_ = 1;
    QString status_;
};

class QtEngine final : public QObject, public platform::Engine {
    Q_OBJECT
public:
    using Dispatcher = std::function<void(const std::function<void()>& run)>;

    struct Options {
        QString settingsFile;  // empty: <config dir>/ludo-zarnico/ludo.conf
        QSize windowSize{405, 720};
        std::uint64_t seed = 0;  // 0: from the system's entropy
        // Opens every sound once the window is up, so the first of each plays without delay.
        bool preloadSounds = false;
        // The terminal shows lines from this level up; the log file, when given, gets them all.
        platform::LogLevel terminalLevel = platform::LogLevel::Warning;
        std::filesystem::path logFile;
    };

    explicit QtEngine(Options options);
    QtEngine() : QtEngine(Options{}) {}
    ~QtEngine() override;
    QtEngine(const QtEngine&) = delete;
    QtEngine& operator=(const QtEngine&) = delete;

    // --- platform::Engine
    platform::Scheduler& scheduler() override { return scheduler_; }
    platform::Log& log() override { return log_; }
    platform::Preferences& preferences() override { return *preferences_; }
    platform::Random& random() override { return random_; }

    void loadSceneObjects(const std::string& sceneName) override;
    std::string sceneName() const override { return sceneName_; }
    void keepAcrossScenes(platform::UiObject& object) override;
    platform::UiObject* instantiate(platform::UiObject& templateObject, platform::UiObject& parent,
                                    const std::string& name) override;

    std::int64_t localTicks() const override;

    void playSound(std::string_view sound) override;
    void stopSound(std::string_view sound) override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return volume_; }
    void vibrate() override;
    void downloadPicture(const std::string& url, PictureCallback done) override;
    bool isInternetReachable() const override;
    void openUrl(const std::string& url) override;
    void quit() override;
    void captureScreen(CaptureCallback done) override;
    std::optional<std::string> saveDocument(const std::string& fileName,
                                            const std::string& text) override;
    void setKeepScreenAwake(bool awake) override;
    // Through the application's installed translators, as QML's qsTr.
    std::string translate(std::string_view context, std::string_view sourceText) const override;

    // --- the window side
    QQuickView& window() { return *view_; }
    QQmlEngine& qmlEngine() { return *view_->engine(); }
    Languages& languages() { return *languages_; }
    LudoUi& ui() { return ui_; }
    // Every callback that starts in Qt (a click, an animation end, a reply) runs through this,
    // so the App can make itself current around it.
    void setDispatcher(Dispatcher dispatcher) { dispatcher_ = std::move(dispatcher); }
    void dispatch(const std::function<void()>& run);
    // Starts the frame clock (the window's frame rate); tick() runs one frame at once.
    void start();
    void tick();
    bool saveScreenshot(const QString& file);

    // --- what QtUiObject asks of the engine
    QtUiObject* wrap(QQuickItem* item);
    QQuickItem* sceneRoot() const { return sceneRoot_; }
    QQuickItem* keptLayer() const { return keptLayer_; }
    // The item at `path` below `from` (each name found breadth first; references followed).
    QQuickItem* resolve(QQuickItem* from, std::string_view path) const;
    std::string pathOf(const QQuickItem* item) const;
    bool isAttached(const QQuickItem* item) const;
    std::vector<platform::UiObject*> namedChildren(QQuickItem* item);
    platform::UiObject* namedParent(QQuickItem* item);
    QObject* findAnimation(QQuickItem* item, const std::string& state) const;
    void markSubtreeGone(QQuickItem* item);

    // --- what tests read
    QString soundSource(std::string_view sound) const;
    const std::vector<std::string>& playedSounds() const { return playedSounds_; }
    int vibrations() const { return vibrations_; }
    bool keepScreenAwake() const { return screenAwake_.wanted(); }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    bool quitRequested() const { return quitRequested_; }

signals:
    void sceneLoaded(const QString& name);

protected:
    platform::UiObject* findObject(std::string_view path) override;

protected:
    // The window's close goes past the game's guard first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickItem* followReference(QQuickItem* item, int depth) const;
    QQuickItem* descend(QQuickItem* from, const QStringList& parts, qsizetype index,
                        bool followReferences) const;
    void forget(QQuickItem* item);
    void holdSceneFor(QQuickItem& item);
    void retireScene(QQuickItem* root);
    void updatePaused();
    QSoundEffect& soundEffect(const QString& source);
    QString cacheDir(const QString& sub) const;
    void finishDownload(QNetworkReply* reply, const PictureCallback& done);

    platform::Scheduler scheduler_;
    platform::Log log_;
    std::unique_ptr<LogFile> logFile_;
    std::unique_ptr<QtPreferences> preferences_;
    platform::SeededRandom random_;
    Assets assets_;
    BoardModel board_;
    CoinFormat coins_;
    std::unique_ptr<Languages> languages_;
    LudoUi ui_;
    std::unique_ptr<QQuickView> view_;
    QPointer<QQuickItem> sceneHost_;
    QPointer<QQuickItem> keptLayer_;
    QPointer<QQuickItem> sceneRoot_;
    std::shared_ptr<QQmlContext> sceneContext_;
    // Roots of unloaded scenes kept for their kept items, and how many of those are alive.
    std::map<const QQuickItem*, int> keptFromScene_;
    std::set<QQuickItem*> parkedScenes_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string sceneName_;

    std::unordered_map<const QQuickItem*, std::unique_ptr<QtUiObject>> wrappers_;
    std::unordered_map<const QQuickItem*, std::unique_ptr<SignalRelay>> deathRelays_;
    // Wrappers of deleted items, freed a few frames later so late callers see "destroyed".
    std::vector<std::pair<std::uint64_t, std::unique_ptr<QtUiObject>>> retired_;

    Dispatcher dispatcher_;
    QTimer frameTimer_;
    QElapsedTimer wallClock_;
    qint64 lastFrameNs_ = 0;
    std::uint64_t frames_ = 0;
    bool preloadSounds_ = false;

    std::map<QString, std::unique_ptr<QSoundEffect>> sounds_;
    std::vector<std::string> playedSounds_;
    std::vector<std::string> unknownSounds_;
    float volume_ = 1;
    int vibrations_ = 0;
    int captures_ = 0;
    bool shown_ = false;
    bool quitRequested_ = false;
    std::vector<std::string> openedUrls_;
    std::unique_ptr<QNetworkAccessManager> network_;
    ScreenAwake screenAwake_{[this](const std::string& line) { log_.write(line); }};
};

}  // namespace ludo::app
