/*
 * Runs the game on a Qt Quick window: it loads QML scenes, hands out wrappers for their items,
 * advances the scheduler and reaches sound, network, files and the desktop. Time enters through
 * tick(), driven by drawn frames, or by the timer when none are drawn, once start() has run.
 * Wrappers are cached per item and outlive it by a few frames, so a pointer the game still holds
 * does not dangle at once. A scene change retires the old root, but items kept from it hold that
 * root until they are destroyed.
 */
#include "engine/QtEngine.h"
#include "engine/PictureBytes.h"
#include "engine/QmlFaults.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>

#include "platform/Clock.h"

namespace ludo::app {

namespace {

constexpr int kFrameMs = 16;
// No frame drawn for this long: the window is idle and the timer steps the game.
constexpr qint64 kNoFrameNs = 20'000'000;
// A frame longer than this (a stall, a suspended process) is not played back in one jump.
constexpr double kLongestFrame = 0.25;
constexpr int kDownloadTimeoutMs = 15000;
// A wrapper retired at frame 10 is freed by the tick that raises frames_ to 14, the first for
// which 10 + 3 is smaller.
constexpr std::uint64_t kRetireFrames = 3;
// Internal items of the window (the scene host, the kept layer) are named "__..." and never
// take part in paths.
bool isNamed(const QQuickItem* item) {
    const QString& n = item->objectName();
    return !n.isEmpty() && !n.startsWith(QLatin1StringView("__"));
}

// Keeps a scene's QML context alive as long as the scene's root item.
class ContextKeeper final : public QObject {
public:
    // The keeper is a QObject child of the owner, so the owner's destruction deletes it and with
    // it this share of the context.
    ContextKeeper(std::shared_ptr<QQmlContext> context, QObject* owner)
        : QObject(owner), context_(std::move(context)) {}

private:
    std::shared_ptr<QQmlContext> context_;
};

void keepContextWith(const std::shared_ptr<QQmlContext>& context, QObject& owner) {
    if (context) {
        auto keeper = std::make_unique<ContextKeeper>(context, &owner);
        keeper.release();  // owned by `owner`
    }
}

// A nonzero seed passes through unchanged, so a run can be repeated. Zero asks for a fresh seed,
// joined from two random draws, one of them shifted into the high 32 bits.
std::uint64_t seedFrom(std::uint64_t seed) {
    if (seed != 0) {
        return seed;
    }
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32U) ^ device();
}

// Sound names as the game's fields call them, folded to one spelling, to our sound files.
QString soundFileFor(std::string_view sound) {
    // Only letters survive, in lower case: "Roll_Dice 2" becomes "rolldice" and gives
    // qrc:/sounds/dice_roll.wav.
    QString key;
    for (char c : sound) {
        if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            key +=
                QChar::fromLatin1(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    // Keys must be written in the folded form, since one with a capital, digit or underscore could
    // not match. The sound files' own names fold to keys as well ("dice_roll" to "diceroll"),
    // which the preloading in start() relies on.
    static const std::map<QString, QString> kAliases{
        {"dice", "dice_roll"},
        {"diceroll", "dice_roll"},
        {"roll", "dice_roll"},
        {"rolldice", "dice_roll"},
        {"rolldicesound", "dice_roll"},
        {"step", "step"},
        {"sound", "step"},
        {"pawnstep", "step"},
        {"stepsound", "step"},
        {"move", "step"},
        {"capture", "capture"},
        {"killedpawnsound", "capture"},
        {"kill", "capture"},
        {"killedpawn", "capture"},
        {"inhome", "home"},
        {"home", "home"},
        {"inhomesound", "home"},
        {"yourturn", "your_turn"},
        {"myturnsource", "your_turn"},
        {"myturn", "your_turn"},
        {"opponentturn", "opponent_turn"},
        {"oppoturnsource", "opponent_turn"},
        {"timerwarning", "timer_warning"},
        {"audiosources", "timer_warning"},
        {"warning", "timer_warning"},
        {"win", "win"},
        {"winsound", "win"},
        {"playerjoined", "player_joined"},
        {"playerjoin", "player_joined"},
        {"joined", "player_joined"},
        {"playerleft", "player_left"},
        {"playerleftroomaudio", "player_left"},
        {"playerleftroom", "player_left"},
        {"left", "player_left"},
        {"extraroll", "extra_roll"},
    };
    auto it = kAliases.find(key);
    // An unknown name gives an empty string, which playSound() takes as the sign to log it instead
    // of playing.
    return it == kAliases.end() ? QString{} : QStringLiteral("qrc:/sounds/%1.wav").arg(it->second);
}

}  // namespace

// ---------------------------------------------------------------- LudoUi

void LudoUi::setTimeScale(double scale) {
    // Zero and negative scales are ignored and leave the last value in place. tick() calls this on
    // every step, so the comparison also keeps QML bindings from being evaluated again for an
    // unchanged scale.
    if (scale != timeScale_ && scale > 0) {
        timeScale_ = scale;
        emit timeScaleChanged();
    }
}

void LudoUi::setUiScale(double scale) {
    if (scale != uiScale_ && scale > 0) {
        uiScale_ = scale;
        emit uiScaleChanged();
    }
}

void LudoUi::setStatus(const QString& status) {
    if (status != status_) {
        status_ = status;
        emit statusChanged();
    }
}

// ---------------------------------------------------------------- QtEngine

QtEngine::QtEngine(Options options)
    : preferences_(std::make_unique<QtPreferences>(options.settingsFile)),
      random_(seedFrom(options.seed)),
      view_(std::make_unique<QQuickView>()) {
    log_.addSink(
        [](std::string_view line) {
            // A string_view need not end in a NUL, so the length is passed along with the pointer.
            std::fprintf(stderr, "ludo: %.*s\n", static_cast<int>(line.size()), line.data());
        },
        options.terminalLevel);
    if (!options.logFile.empty()) {
        logFile_ = std::make_unique<LogFile>(options.logFile);
        // The sink holds a plain pointer, so logFile_ must not be replaced or freed while log_ can
        // still write to it.
        log_.addSink([file = logFile_.get()](std::string_view line) { file->write(line); });
    }
    view_->setTitle(QStringLiteral("Ludo Zarnico"));
    view_->setIcon(QIcon(QStringLiteral(":/pictures/icon.svg")));
    view_->setColor(QColor(0x1b, 0x12, 0x30));
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    view_->resize(options.windowSize);
    // Context properties have to be in place before setSource() below, because the bindings of
    // Main.qml look these names up as soon as it loads.
    view_->rootContext()->setContextProperty(QStringLiteral("Assets"), &assets_);
    view_->rootContext()->setContextProperty(QStringLiteral("Ludo"), &ui_);
    view_->rootContext()->setContextProperty(QStringLiteral("BoardData"), &board_);
    view_->rootContext()->setContextProperty(QStringLiteral("Coins"), &coins_);
    // Before the first scene, so its texts come in the player's language from the start.
    languages_ = std::make_unique<Languages>(*preferences_);
    languages_->attach(*view_->engine());
    view_->rootContext()->setContextProperty(QStringLiteral("Languages"), languages_.get());
    // QML warnings (a broken binding, a missing type) go to the game's log like its own lines.
    view_->engine()->setOutputWarningsToStandardError(false);
    connect(view_->engine(), &QQmlEngine::warnings, this, [this](const QList<QQmlError>& list) {
        for (const QQmlError& e : list) {
            reportQmlFault(log_, e.toString());
        }
    });
    view_->setSource(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    for (const QQmlError& e : view_->errors()) {
        reportQmlFault(log_, e.toString());
    }
    if (QQuickItem* root = view_->rootObject()) {
        sceneHost_ = root->findChild<QQuickItem*>(QStringLiteral("__sceneHost"));
        keptLayer_ = root->findChild<QQuickItem*>(QStringLiteral("__keptLayer"));
    }
    // Start-up goes on without them: loadSceneObjects() tests the host before taking its size, and
    // keepAcrossScenes() does nothing without the layer.
    if (!sceneHost_ || !keptLayer_) {
        log_.write(platform::LogLevel::Warning,
                   "The window's main QML is missing its scene host or kept layer");
    }

    view_->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this]() { updatePaused(); });
    connect(view_.get(), &QWindow::visibilityChanged, this, [this](QWindow::Visibility v) {
        // Once the window has been anything but hidden, shown_ stays true. Until then
        // updatePaused() does not mistake a window not yet shown for one put in the background.
        shown_ = shown_ || v != QWindow::Hidden;
        updatePaused();
    });

    // The second backend is tried only if the default one fails. With neither,
    // QNetworkInformation::instance() is null and isInternetReachable() answers true.
    if (!QNetworkInformation::loadDefaultBackend() &&
        !QNetworkInformation::loadBackendByName(QStringLiteral("glib"))) {
        log_.write("No network reachability backend; the internet counts as reachable");
    }
    network_ = std::make_unique<QNetworkAccessManager>();
    // Redirects are followed, except from https down to plain http.
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);

    preloadSounds_ = options.preloadSounds;
    // While the window draws, the game steps with its frames, so a hop moves once per frame
    // shown; the timer keeps time going between frames, when nothing is drawn.
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(kFrameMs);
    connect(&frameTimer_, &QTimer::timeout, this, [this]() {
        // The timer fires about every 16 ms but steps only after 20 ms without a tick. In an idle
        // window the check at 16 ms is skipped and the one at 32 ms steps, so the game moves at
        // roughly half the timer's rate, and the timer stays out of the way while frames are
        // drawn.
        if (wallClock_.isValid() && wallClock_.nsecsElapsed() - lastFrameNs_ >= kNoFrameNs) {
            tick();
        }
    });
    // afterAnimating comes on the GUI thread before the scene is synchronised for rendering, so
    // what the game changes in this step shows in the same frame.
    connect(view_.get(), &QQuickWindow::afterAnimating, this, [this]() {
        // The running timer doubles as the "started" flag: frames drawn before start() do not step
        // the game.
        if (frameTimer_.isActive()) {
            tick();
        }
    });
}

QtEngine::~QtEngine() {
    // This must come before the window goes: the deleter of a scene's context checks a weak
    // pointer to alive_, and once that has expired it no longer touches the context.
    alive_.reset();
    frameTimer_.stop();
    // The window reports its own closing; nobody is listening any more.
    view_->disconnect(this);
    QObject::disconnect(qGuiApp, nullptr, this, nullptr);
    // Wrappers are marked while the map is still whole. Clearing the relays next means the
    // destruction of the items below no longer calls forget(), which would change these maps in
    // the middle of the teardown.
    for (auto& [item, wrapper] : wrappers_) {
        wrapper->markGone();
    }
    deathRelays_.clear();
    // The window frees parked scenes and kept items in its own order.
    keptFromScene_.clear();
    // With both collections empty, the destroyed handlers set up in holdSceneFor() find no entry,
    // so they do not schedule a root for deletion a second time.
    parkedScenes_.clear();
    view_.reset();
    wrappers_.clear();
    retired_.clear();
}

void QtEngine::dispatch(const std::function<void()>& run) {
    // An installed dispatcher must run the function before it returns: eventFilter() and
    // finishDownload() pass lambdas that refer to their local variables.
    if (dispatcher_) {
        dispatcher_(run);
    } else {
        run();
    }
}

void QtEngine::start() {
    // The clock and lastFrameNs_ are reset together, so the first step measures from here and not
    // from an earlier reading.
    wallClock_.start();
    lastFrameNs_ = 0;
    frameTimer_.start();
    if (preloadSounds_) {
        QTimer::singleShot(300, this, [this]() {
            for (const char* name :
                 {"dice_roll", "step", "capture", "home", "your_turn", "opponent_turn",
                  "timer_warning", "win", "player_joined", "player_left", "extra_roll"}) {
                // soundEffect() creates the effect, sets its source and caches it, so the later
                // playSound() reuses it instead of starting to load the file at that moment.
                soundEffect(soundFileFor(name));
            }
        });
    }
}

void QtEngine::tick() {
    if (!wallClock_.isValid()) {
        wallClock_.start();
    }
    const qint64 now = wallClock_.nsecsElapsed();
    // A 16 ms frame gives 0.016. A stall of 3 s gives 0.25, and the other 2.75 s are dropped for
    // good, because lastFrameNs_ moves up to now either way.
    const double delta =
        std::clamp(static_cast<double>(now - lastFrameNs_) / 1e9, 0.0, kLongestFrame);
    lastFrameNs_ = now;
    ++frames_;
    dispatch([this, delta]() { scheduler_.advance(delta); });
    // Read after the advance, since game code run by it may have changed the scale; QML then sees
    // the new value in the same step.
    ui_.setTimeScale(scheduler_.timeScale());
    std::erase_if(retired_, [this](const auto& r) { return r.first + kRetireFrames < frames_; });
}

// ---------------------------------------------------------------- scenes and objects

void QtEngine::loadSceneObjects(const std::string& sceneName) {
    // The old scene's wrappers are marked gone and their scheduled calls cancelled first, as the
    // root is deleted only later or may stay parked. Taking it out of the visual tree at once
    // keeps it from being drawn beside the new scene. Items already moved to the kept layer are no
    // longer below this root and are not touched.
    if (sceneRoot_) {
        markSubtreeGone(sceneRoot_);
        sceneRoot_->setVisible(false);
        sceneRoot_->setParentItem(nullptr);
        retireScene(sceneRoot_);
    }
    sceneContext_.reset();  // freed once its scene and every item kept from it are gone
    sceneName_ = sceneName;
    const QUrl url(QStringLiteral("qrc:/qml/scenes/%1.qml").arg(QString::fromStdString(sceneName)));
    QQmlComponent component(view_->engine(), url);
    // sceneContext_ and the keeper attached to the root share this context, and whichever lets go
    // last runs the deleter. It uses deleteLater(), so the context is freed from the event loop
    // and not in the middle of the root's own destruction.
    sceneContext_ =
        std::shared_ptr<QQmlContext>(std::make_unique<QQmlContext>(view_->rootContext()).release(),
                                     [alive = std::weak_ptr<bool>(alive_)](QQmlContext* context) {
                                         // At shutdown the QML engine goes first; the process frees
                                         // what is left.
                                         if (!alive.expired()) {
                                             context->deleteLater();
                                         }
                                     });
    // beginCreate() stops short of finishing the object. Parent and size are set before
    // completeCreate(), so Component.onCompleted handlers already find the scene in its place and
    // at its size.
    QObject* created = component.isReady() ? component.beginCreate(sceneContext_.get()) : nullptr;
    auto* root = qobject_cast<QQuickItem*>(created);
    // Also reached when the document's root is not an Item; that object is deleted. The empty item
    // keeps sceneRoot_ usable, so lookups in such a scene simply find nothing.
    if (root == nullptr) {
        delete created;
        for (const QQmlError& e : component.errors()) {
            reportQmlFault(log_, e.toString());
        }
        log_.write(platform::LogLevel::Warning, "Scene " + sceneName + " has no QML; it is empty");
        root = new QQuickItem();
        created = root;
    }
    // Both parents are needed: the QObject parent decides who deletes the root, the parent item
    // decides where it is drawn.
    root->setParent(sceneHost_);
    root->setParentItem(sceneHost_);
    if (sceneHost_) {
        root->setSize(sceneHost_->size());
    }
    if (component.isReady()) {
        component.completeCreate();
    }
    // From here the context lives at least as long as this root, so the next load can drop
    // sceneContext_ even if the root is parked.
    keepContextWith(sceneContext_, *root);
    sceneRoot_ = root;
    emit sceneLoaded(QString::fromStdString(sceneName));
}

void QtEngine::keepAcrossScenes(platform::UiObject& object) {
    QQuickItem* item = static_cast<QtUiObject&>(object).item();
    // An item that already sits directly in the layer is left alone, so a repeated call neither
    // moves it nor counts it twice in keptFromScene_.
    if (item == nullptr || !keptLayer_ || item->parentItem() == keptLayer_) {
        return;
    }
    // Positions are relative to the parent, so this is worked out before the move. An item at (10,
    // 5) in a panel at (100, 50) goes to (110, 55) in the layer, if nothing is scaled and both
    // share an origin.
    const QPointF scenePos = item->mapToItem(keptLayer_, QPointF(0, 0));
    // Has to run before the item changes parents, as it finds the scene by climbing from the item
    // to sceneRoot_.
    holdSceneFor(*item);
    // Without the new QObject parent, the item could still be deleted along with its old owner in
    // the scene.
    item->setParent(keptLayer_);
    item->setParentItem(keptLayer_);
    item->setPosition(scenePos);
}

// The bindings of a kept item run in its scene's document, which dies with the scene's root: a
// root whose items were kept stays, hidden and unreachable, until the last of them is gone.
void QtEngine::holdSceneFor(QQuickItem& item) {
    QQuickItem* root = nullptr;
    for (QQuickItem* at = &item; at != nullptr; at = at->parentItem()) {
        if (at == sceneRoot_) {
            root = at;
        }
    }
    if (root == nullptr) {
        return;  // not from the current scene (the window's own layer)
    }
    // Counts kept items per root: with two kept, the root is released only when the second is
    // destroyed.
    ++keptFromScene_[root];
    // If the last kept item dies while its scene is still current, the root is not parked, so
    // erase() returns 0 and the scene stays. A later retireScene() then finds no count and deletes
    // it in the usual way.
    connect(&item, &QObject::destroyed, this, [this, root]() {
        auto it = keptFromScene_.find(root);
        if (it != keptFromScene_.end() && --it->second == 0) {
            keptFromScene_.erase(it);
            if (parkedScenes_.erase(root) > 0) {
                root->deleteLater();
            }
        }
    });
}

void QtEngine::retireScene(QQuickItem* root) {
    // A root that still has kept items is only parked; the handler from holdSceneFor() deletes it
    // when the count reaches zero.
    if (keptFromScene_.contains(root)) {
        parkedScenes_.insert(root);
        return;
    }
    root->deleteLater();
}

platform::UiObject* QtEngine::instantiate(platform::UiObject& templateObject,
                                          platform::UiObject& parent, const std::string& name) {
    // The casts are unchecked, so both objects must be wrappers made by this engine.
    QQuickItem* templ = static_cast<QtUiObject&>(templateObject).item();
    QQuickItem* target = static_cast<QtUiObject&>(parent).item();
    if (templ == nullptr || target == nullptr) {
        log_.write(platform::LogLevel::Warning,
                   "Cannot instantiate " + name + ": the template or the parent is gone");
        return nullptr;
    }
    auto* delegate = qvariant_cast<QQmlComponent*>(templ->property("delegate"));
    if (delegate == nullptr) {
        log_.write(platform::LogLevel::Warning,
                   "Cannot instantiate " + name + ": " + pathOf(templ) + " is not a template");
        return nullptr;
    }
    // Lists put their rows into their own content item.
    if (auto* container = qvariant_cast<QQuickItem*>(target->property("container"))) {
        target = container;
    }
    // The copy is created in the context of the template's own document, so ids and properties
    // used there resolve. The current scene's context serves when the template has none.
    QQmlContext* context = qmlContext(templ);
    QObject* created = delegate->beginCreate(context != nullptr ? context : sceneContext_.get());
    auto* item = qobject_cast<QQuickItem*>(created);
    if (item == nullptr) {
        delete created;
        log_.write(platform::LogLevel::Warning,
                   "Cannot instantiate " + name + ": the template makes no item");
        return nullptr;
    }
    // A '/' would make the copy unreachable by path.
    QString objectName = QString::fromStdString(name);
    if (objectName.contains(QLatin1Char('/'))) {
        log_.write("Instantiated object " + name + ": '/' in its name is stored as '_'");
        objectName.replace(QLatin1Char('/'), QLatin1Char('_'));
    }
    // Name and parents are set before completeCreate(), so the copy's completion handlers can
    // already read them.
    item->setObjectName(objectName);
    item->setParent(target);
    item->setParentItem(target);
    delegate->completeCreate();
    // Keeps the JavaScript engine from taking over the item's lifetime, which follows its parent
    // and explicit deletion.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return wrap(item);
}

platform::UiObject* QtEngine::findObject(std::string_view path) {
    if (path.empty()) {
        return nullptr;
    }
    // The current scene is searched before the kept layer, so when both hold a matching path the
    // scene's item wins.
    if (QQuickItem* found = resolve(sceneRoot_, path)) {
        return wrap(found);
    }
    return wrap(resolve(keptLayer_, path));
}

QQuickItem* QtEngine::followReference(QQuickItem* item, int depth) const {
    // An item with a "refTarget" path stands for the item at that path. Without one it is its own
    // result.
    const QString target = item->property("refTarget").toString();
    if (target.isEmpty()) {
        return item;
    }
    // Depth starts at 0, so a chain of nine references still resolves and a tenth gives null.
    if (depth > 8) {
        return nullptr;  // a loop of references
    }
    const QStringList parts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QQuickItem* found = nullptr;
    for (QQuickItem* root : {sceneRoot_.data(), keptLayer_.data()}) {
        if (root != nullptr && found == nullptr && !parts.isEmpty()) {
            // References met along this path are not followed; only the item found at its end is,
            // by the recursive call below. That keeps the depth count in charge of the whole
            // chain.
            found = descend(root, parts, 0, false);
        }
    }
    return found != nullptr ? followReference(found, depth + 1) : nullptr;
}

// Items of one name may stand side by side (a holder the login scene brings beside the one kept
// from an earlier scene): each is tried, breadth first, until the rest of the path is found.
QQuickItem* QtEngine::descend(QQuickItem* from, const QStringList& parts, qsizetype index,
                              bool followReferences) const {
    if (index == parts.size()) {
        return from;
    }
    // A path part may match at any depth below the previous one, so layout items in between need
    // not be named in the path: "Panel/Title" finds a Title inside a column of Panel. Breadth
    // first means the nearest match is tried first.
    const QList<QQuickItem*> first = from->childItems();
    std::deque<QQuickItem*> queue(first.begin(), first.end());
    while (!queue.empty()) {
        QQuickItem* at = queue.front();
        queue.pop_front();
        if (at->objectName() == parts[index]) {
            QQuickItem* next = followReferences ? followReference(at, 0) : at;
            if (next != nullptr) {
                if (QQuickItem* found = descend(next, parts, index + 1, followReferences)) {
                    return found;
                }
            }
        }
        // Children are queued even below an item that matched, so a failed match does not hide
        // another of the same name nested inside it.
        const auto kids = at->childItems();
        queue.insert(queue.end(), kids.begin(), kids.end());
    }
    return nullptr;
}

QQuickItem* QtEngine::resolve(QQuickItem* from, std::string_view path) const {
    if (from == nullptr) {
        return nullptr;
    }
    const QString text = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Empty parts are skipped, so "/Menu//Play/" means "Menu/Play". A path of slashes alone has to
    // be caught here, because descend() would return the starting item for an empty list.
    if (parts.isEmpty()) {
        return nullptr;
    }
    return descend(from, parts, 0, true);
}

std::string QtEngine::pathOf(const QQuickItem* item) const {
    QStringList names;
    // The scene root and the kept layer are left out, as findObject() starts below them. A Play
    // button in an unnamed row inside Panel gives "Panel/Play".
    for (const QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
        if (at == sceneRoot_ || at == keptLayer_) {
            break;
        }
        if (isNamed(at)) {
            names.prepend(at->objectName());
        }
    }
    return names.join(QLatin1Char('/')).toStdString();
}

bool QtEngine::isAttached(const QQuickItem* item) const {
    // The root of a retired scene has no parent item and is no longer sceneRoot_, so its items
    // count as detached even before they are deleted.
    for (const QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
        if (at == sceneRoot_ || at == keptLayer_) {
            return true;
        }
    }
    return false;
}

std::vector<platform::UiObject*> QtEngine::namedChildren(QQuickItem* item) {
    std::vector<platform::UiObject*> out;
    const QList<QQuickItem*> first = item->childItems();
    std::deque<QQuickItem*> queue(first.begin(), first.end());
    while (!queue.empty()) {
        QQuickItem* at = queue.front();
        queue.pop_front();
        // The search stops at a named item and does not look inside it. Unnamed and internal items
        // are passed through, so what they hold counts as belonging to the given item.
        if (isNamed(at)) {
            // Another name for an object counts as that object.
            if (QQuickItem* target = followReference(at, 0)) {
                out.push_back(wrap(target));
            }
        } else {
            const auto kids = at->childItems();
            queue.insert(queue.end(), kids.begin(), kids.end());
        }
    }
    return out;
}

platform::UiObject* QtEngine::namedParent(QQuickItem* item) {
    for (QQuickItem* at = item->parentItem(); at != nullptr; at = at->parentItem()) {
        // Reaching the root or the layer means the item is at the top level, which is reported as
        // having no parent.
        if (at == sceneRoot_ || at == keptLayer_) {
            return nullptr;
        }
        if (isNamed(at)) {
            return wrap(at);
        }
    }
    return nullptr;
}

QObject* QtEngine::findAnimation(QQuickItem* item, const std::string& state) const {
    const QString name = QString::fromStdString(state);
    auto isAnimation = [&name](const QObject* o) {
        // Recognised by having a restart() method and not by type, so any object of that name
        // offering one is accepted.
        return o->objectName() == name && o->metaObject()->indexOfMethod("restart()") >= 0;
    };
    // Direct children go first, so the item's own animation wins over one of the same name deeper
    // inside it.
    for (QObject* o : item->children()) {
        if (isAnimation(o)) {
            return o;
        }
    }
    for (QObject* o : item->findChildren<QObject*>(name)) {
        if (isAnimation(o)) {
            return o;
        }
    }
    return nullptr;
}

QtUiObject* QtEngine::wrap(QQuickItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    // One wrapper per item: repeated lookups return the same pointer until the item is destroyed.
    auto it = wrappers_.find(item);
    if (it != wrappers_.end()) {
        return it->second.get();
    }
    auto wrapper = std::make_unique<QtUiObject>(*this, item);
    QtUiObject* raw = wrapper.get();
    wrappers_.emplace(item, std::move(wrapper));
    auto relay = std::make_unique<SignalRelay>([this, item]() { forget(item); });
    relay->listen(item, "destroyed(QObject*)");
    deathRelays_.emplace(item, std::move(relay));
    return raw;
}

void QtEngine::forget(QQuickItem* item) {
    // The item is already being destroyed here, so its address serves only as a key. The entry
    // must go, as a new item may later be created at the same address and would get the dead
    // wrapper.
    auto it = wrappers_.find(item);
    if (it != wrappers_.end()) {
        it->second->markGone();
        // The wrapper is set aside under the current frame number, not freed, because game code
        // may still hold the pointer during this step; tick() frees it later.
        retired_.emplace_back(frames_, std::move(it->second));
        wrappers_.erase(it);
    }
    // The relay is running this very call: free it later, with the frame.
    auto relay = deathRelays_.find(item);
    if (relay != deathRelays_.end()) {
        relay->second.release()->deleteLater();
        deathRelays_.erase(relay);
    }
}

void QtEngine::markSubtreeGone(QQuickItem* item) {
    if (item == nullptr) {
        return;
    }
    // The wrapper stays in wrappers_ until the item is really destroyed and forget() runs; here it
    // only stops acting, and calls scheduled for it are cancelled.
    if (auto it = wrappers_.find(item); it != wrappers_.end()) {
        it->second->markGone();
        scheduler_.cancelAll(it->second.get());
    }
    for (QQuickItem* child : item->childItems()) {
        markSubtreeGone(child);
    }
}

// ---------------------------------------------------------------- time and device

std::int64_t QtEngine::localTicks() const {
    const QDateTime now = QDateTime::currentDateTime();
    // Time and offset come from the same reading, so a clock change between two calls cannot mix
    // them. At UTC+2, 7200 * 1000 ms are added, turning 12:00 UTC into 14:00.
    const qint64 localMs =
        now.toMSecsSinceEpoch() + static_cast<qint64>(now.offsetFromUtc()) * 1000;
    return platform::ticksFromLocalUnixMicros(localMs * 1000);
}

QString QtEngine::soundSource(std::string_view sound) const {
    return soundFileFor(sound);
}

void QtEngine::playSound(std::string_view sound) {
    const QString source = soundFileFor(sound);
    if (source.isEmpty()) {
        const std::string name(sound);
        // Each unknown name is logged once, so a sound asked for again and again does not fill the
        // log.
        if (std::find(unknownSounds_.begin(), unknownSounds_.end(), name) == unknownSounds_.end()) {
            unknownSounds_.push_back(name);
            log_.write(platform::LogLevel::Warning, "Unknown sound: " + name);
        }
        return;
    }
    playedSounds_.emplace_back(sound);
    soundEffect(source).play();
}

void QtEngine::stopSound(std::string_view sound) {
    // Uses find() and not soundEffect(), so stopping a sound that was not played yet creates
    // nothing.
    const auto it = sounds_.find(soundFileFor(sound));
    if (it != sounds_.end() && it->second->isPlaying()) {
        it->second->stop();
    }
}

QSoundEffect& QtEngine::soundEffect(const QString& source) {
    // The lookup inserts an empty pointer for a new source, which the next lines fill. A new
    // effect takes the current volume, and setMasterVolume() updates those that exist, so the
    // order of the calls does not matter.
    auto& effect = sounds_[source];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl(source));
        effect->setVolume(volume_);
    }
    return *effect;
}

void QtEngine::setMasterVolume(float volume) {
    volume_ = std::clamp(volume, 0.0F, 1.0F);
    for (auto& [source, effect] : sounds_) {
        effect->setVolume(volume_);
    }
}

void QtEngine::vibrate() {
    ++vibrations_;
    log_.write("Vibration (the desktop has no motor)");
}

QString QtEngine::cacheDir(const QString& sub) const {
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/') + sub;
    QDir().mkpath(dir);
    return dir;
}

void QtEngine::downloadPicture(const std::string& url, PictureCallback done) {
    const QUrl address(QString::fromStdString(url));
    const QString scheme = address.scheme();
    if (!address.isValid() ||
        (scheme != QLatin1StringView("http") && scheme != QLatin1StringView("https") &&
         scheme != QLatin1StringView("file"))) {
        log_.write(platform::LogLevel::Warning,
                   "Picture download refused, not an http(s) or file address: " + url);
        // The refusal is handed to the scheduler instead of calling the callback directly from
        // here.
        scheduler_.invoke(this, "Download", 0, [done = std::move(done)]() {
            done(std::nullopt, "unsupported address");
        });
        return;
    }
    QNetworkRequest request(address);
    // The limit is on time without data, not on the whole transfer: a slow download that keeps
    // receiving bytes is not cut off.
    request.setTransferTimeout(kDownloadTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxPictureBytes) {
            // Stops an oversized transfer early. abort() still leads to finished, so
            // finishDownload() runs and the callback gets an error.
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, done = std::move(done)]() { finishDownload(reply, done); });
}

void QtEngine::finishDownload(QNetworkReply* reply, const PictureCallback& done) {
    // The reply is emitting its signal right now, so it may only be deleted later.
    reply->deleteLater();
    std::optional<platform::Picture> picture;
    std::string error;
    // Reads one byte past the limit on purpose: a longer body yields 8388609 bytes, which
    // decodePicture() refuses, whereas a read of exactly 8388608 would pass on a cut-off picture.
    const QByteArray bytes =
        reply->error() == QNetworkReply::NoError ? reply->read(kMaxPictureBytes + 1) : QByteArray{};
    std::optional<QImage> image;
    if (reply->error() != QNetworkReply::NoError) {
        error = reply->errorString().toStdString();
    } else if ((image = decodePicture(bytes, error))) {
        // The SHA-1 of the final address, after redirects, gives a 40-digit name free of
        // characters a file system could reject. The same address overwrites its earlier file, and
        // the picture is stored as PNG whatever format came in.
        const QString name = QString::fromLatin1(
            QCryptographicHash::hash(reply->url().toEncoded(), QCryptographicHash::Sha1).toHex());
        const QString file =
            cacheDir(QStringLiteral("pictures")) + QLatin1Char('/') + name + QStringLiteral(".png");
        if (image->save(file, "PNG")) {
            picture = platform::Picture{file.toStdString()};
        } else {
            error = "cannot store the picture";
        }
    }
    if (!error.empty()) {
        log_.write(
            platform::LogLevel::Warning,
            "Picture download failed: " + reply->url().toString().toStdString() + ": " + error);
    }
    dispatch([&]() { done(picture, error); });
}

bool QtEngine::isInternetReachable() const {
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (info == nullptr) {
        return true;
    }
    const auto r = info->reachability();
    // An unknown state counts as reachable, while a link limited to the local network or site does
    // not.
    return r == QNetworkInformation::Reachability::Online ||
           r == QNetworkInformation::Reachability::Unknown;
}

void QtEngine::openUrl(const std::string& url) {
    const QUrl address(QString::fromStdString(url));
    // Only web pages: an address from outside never opens a local file or runs a handler.
    if (address.scheme() != QLatin1StringView("http") &&
        address.scheme() != QLatin1StringView("https")) {
        log_.write(platform::LogLevel::Warning, "Refused to open a non-web address: " + url);
        return;
    }
    openedUrls_.push_back(url);
    log_.write("Open address: " + url);
    QDesktopServices::openUrl(address);
}

void QtEngine::quit() {
    quitRequested_ = true;
    log_.write("Quit");
    // quitRequested_ is set first because quitting closes the window, and eventFilter() must not
    // ask the game again. The zero timer lets the current call finish before the application ends.
    QTimer::singleShot(0, qGuiApp, &QCoreApplication::quit);
}

bool QtEngine::saveScreenshot(const QString& file) {
    const QImage image = view_->grabWindow();
    if (image.isNull()) {
        log_.write(platform::LogLevel::Warning,
                   "Screen capture failed: the window gave no picture");
        return false;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!image.save(file)) {
        log_.write(platform::LogLevel::Warning,
                   "Screen capture failed: cannot write " + file.toStdString());
        return false;
    }
    return true;
}

std::optional<std::string> QtEngine::saveDocument(const std::string& fileName,
                                                  const std::string& text) {
    const QString name = QString::fromStdString(fileName);
    // Names such as "../x", "a/b" and ".hidden" are refused, so the document stays directly inside
    // the folder chosen below; "report.txt" passes.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.'))) {
        log_.write(platform::LogLevel::Warning,
                   "Document refused, not a plain file name: " + fileName);
        return std::nullopt;
    }
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                        QStringLiteral("/Ludo Zarnico");
    QDir().mkpath(dir);
    QSaveFile file(dir + QLatin1Char('/') + name);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // open or a short write leaves an earlier document of that name intact.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        log_.write(platform::LogLevel::Warning,
                   "Document not saved: " + file.fileName().toStdString() + ": " +
                       file.errorString().toStdString());
        return std::nullopt;
    }
    log_.write("Document saved: " + file.fileName().toStdString());
    return file.fileName().toStdString();
}

void QtEngine::captureScreen(CaptureCallback done) {
    ++captures_;
    // The running number keeps one capture from overwriting the one before it while its path is
    // still in use.
    const QString file =
        cacheDir(QStringLiteral("captures")) + QStringLiteral("/capture-%1.png").arg(captures_);
    std::optional<std::string> result;
    if (saveScreenshot(file)) {
        result = file.toStdString();
    }
    // The callback is scheduled on failure too, with an empty result in place of a path.
    scheduler_.invoke(this, "Capture", 0, [result, done = std::move(done)]() { done(result); });
}

std::string QtEngine::translate(std::string_view context, std::string_view sourceText) const {
    // QCoreApplication::translate reads NUL-terminated UTF-8.
    const std::string contextText(context);
    const std::string source(sourceText);
    return QCoreApplication::translate(contextText.c_str(), source.c_str()).toStdString();
}

void QtEngine::setKeepScreenAwake(bool awake) {
    // Only a change is logged, though the request is passed on each time.
    if (awake != screenAwake_.wanted()) {
        log_.write(awake ? "Keep the screen awake: on" : "Keep the screen awake: off");
    }
    screenAwake_.set(awake);
}

bool QtEngine::eventFilter(QObject* watched, QEvent* event) {
    // After quit() the close goes through without a question. Otherwise the game's answer decides,
    // and returning true with the event ignored keeps the window open.
    if (watched == view_.get() && event->type() == QEvent::Close && !quitRequested_) {
        bool allowed = true;
        dispatch([this, &allowed]() { allowed = closeAllowed(); });
        if (!allowed) {
            log_.write("Window close held: the game asks first");
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void QtEngine::updatePaused() {
    // Runs on every change of application state or window visibility, so notifyPause() may receive
    // the same value several times in a row.
    const auto state = QGuiApplication::applicationState();
    const auto visibility = view_->visibility();
    // Hidden or suspended is the background; only losing focus to another window is not.
    const bool background = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended ||
                            visibility == QWindow::Minimized ||
                            (visibility == QWindow::Hidden && shown_);
    dispatch([this, background]() { notifyPause(background); });
}

}  // namespace ludo::app
