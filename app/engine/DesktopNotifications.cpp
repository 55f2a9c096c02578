/*
 * Schedules reminders by one of two routes and shows them over D-Bus. Where the user's service
 * manager answers, a systemd timer runs a gdbus command by itself. Otherwise, or when such a timer
 * can't be made, the reminder goes into a map mirrored in a JSON file, and a QTimer leads through
 * fallDue to show. The constructor picks the route once, then loads the file. Server ids of
 * notifications shown from here are collected so that they can be closed later.
 */
#include "engine/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace ludo::app {

namespace {

// Serves as the bus name and also as the interface name in the calls below.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The icon the desktop entry installs; it stands for the phone's large icon.
const QString kDesktopIcon = QStringLiteral("ludo-zarnico");

// Stores the due wall time, not the delay, so the reminder keeps its moment across restarts. It is
// written as text, and fromJson accepts it only as text.
QJsonObject toJson(const platform::NotificationRequest& r, qint64 dueMs) {
    return QJsonObject{
        {QStringLiteral("id"), r.id},
        {QStringLiteral("due"), QString::number(dueMs)},
        {QStringLiteral("title"), QString::fromStdString(r.title)},
        {QStringLiteral("message"), QString::fromStdString(r.message)},
        {QStringLiteral("colour"), static_cast<qint64>(r.colorArgb)},
        {QStringLiteral("sound"), r.sound},
        {QStringLiteral("vibrate"), r.vibrate},
        {QStringLiteral("lights"), r.lights},
        {QStringLiteral("largeIcon"), QString::fromStdString(r.largeIcon)},
        {QStringLiteral("smallIcon"), QString::fromStdString(r.smallIcon)},
    };
}

// Only the id and the due time are required; without them the request is left untouched and false
// comes back. Missing texts become empty, and missing sound, vibrate and lights count as on.
bool fromJson(const QJsonObject& o, platform::NotificationRequest& r, qint64& dueMs) {
    bool ok = false;
    dueMs = o.value(QStringLiteral("due")).toString().toLongLong(&ok);
    // The type is checked because toInt would quietly turn a missing id into 0, which is a usable
    // id.
    if (!ok || !o.value(QStringLiteral("id")).isDouble()) {
        return false;
    }
    r.id = o.value(QStringLiteral("id")).toInt();
    r.title = o.value(QStringLiteral("title")).toString().toStdString();
    r.message = o.value(QStringLiteral("message")).toString().toStdString();
    r.colorArgb = static_cast<std::uint32_t>(o.value(QStringLiteral("colour")).toInteger());
    r.sound = o.value(QStringLiteral("sound")).toBool(true);
    r.vibrate = o.value(QStringLiteral("vibrate")).toBool(true);
    r.lights = o.value(QStringLiteral("lights")).toBool(true);
    r.largeIcon = o.value(QStringLiteral("largeIcon")).toString().toStdString();
    r.smallIcon = o.value(QStringLiteral("smallIcon")).toString().toStdString();
    return true;
}

// Blocks the caller: up to 5 s for the start, 10 s for the run and 1 s more after a kill. A crash
// or a timeout gives -1, like a program that never started, so callers need only compare with 0.
int runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(5000)) {
        return -1;
    }
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A text as a GVariant string literal, the form gdbus reads its arguments in.
QString variantString(const QString& text) {
    QString quoted = QStringLiteral("'");
    for (const QChar c : text) {
        // Without the backslash, the apostrophe in "it's" would end the literal early and gdbus
        // could not read the argument.
        if (c == QLatin1Char('\\') || c == QLatin1Char('\'')) {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    return quoted + QLatin1Char('\'');
}

// The name depends on the id alone, so a later run of the game can still find and stop a timer
// made by an earlier one.
QString unitName(int id) {
    return QString::fromLatin1(DesktopNotifications::kUnitPrefix) + QString::number(id);
}

}  // namespace

DesktopNotifications::DesktopNotifications(std::filesystem::path file, LogLine log, Now now,
                                           RunCommand run)
    : file_(std::move(file)),
      log_(std::move(log)),
      now_(now ? std::move(now) : [] { return QDateTime::currentMSecsSinceEpoch(); }),
      run_(run ? std::move(run) : runProgram),
      context_(std::make_unique<QObject>()) {
    // The command's output is not used; exit code 0 alone shows that a user service manager
    // answers.
    userTimers_ = run_(QStringLiteral("systemctl"),
                       {QStringLiteral("--user"), QStringLiteral("show-environment")}) == 0;
    log_(userTimers_ ? "Reminders: systemd user timers"
                     : "Reminders: kept in " + file_.string() + " (no user service manager)");
    // Runs in both modes, since reminders may have been kept in the file by an earlier run. It
    // comes last because it arms timers and may show notifications, which needs the clock, the log
    // and context_.
    load();
}

DesktopNotifications::~DesktopNotifications() = default;

// Scheduling an id again replaces its earlier reminder on the route taken. The file route is also
// the fallback when systemd-run fails.
void DesktopNotifications::schedule(const platform::NotificationRequest& request) {
    qint64 delay = request.delayMs;
    if (delay < 0) {
        log_("Notification " + std::to_string(request.id) + ": negative delay " +
             std::to_string(delay) + " ms, shown now");
        delay = 0;
    }
    if (userTimers_) {
        // systemd refuses a transient unit whose name is still loaded, so the old timer has to go
        // first.
        stopUserTimer(unitName(request.id));
        if (scheduleUserTimer(request, delay)) {
            return;
        }
        log_("Notification " + std::to_string(request.id) +
             ": no user timer could be made, it is kept in the reminders file");
    }
    // Erasing the entry also destroys its QTimer, so the old wait can't fire for the new request.
    pending_.erase(request.id);
    Pending& p = pending_[request.id];
    p.request = request;
    p.dueMs = now_() + delay;
    arm(request.id);
    save();
}

// Looks in both places, as a reminder may have fallen back to the file even with user timers in
// use. The file is rewritten only if an entry was removed.
void DesktopNotifications::cancel(int id) {
    if (userTimers_) {
        stopUserTimer(unitName(id));
    }
    if (pending_.erase(id) > 0) {
        save();
    }
}

void DesktopNotifications::cancelAll() {
    if (userTimers_) {
        // "ludo-zarnico-reminder-0" loses its digit and gains "*", so one call stops the timers of
        // all ids.
        stopUserTimer(unitName(0).chopped(1) + QLatin1Char('*'));
    }
    pending_.clear();
    save();
    clearShown();
}

// Closes what show() sent and got a server id for; a notification raised by a user timer's command
// has no entry here. The calls are not waited for, and the ids are forgotten even without a bus.
void DesktopNotifications::clearShown() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (quint32 serverId : shown_) {
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                               QStringLiteral("CloseNotification"));
            call << serverId;
            bus.asyncCall(call);
        }
    }
    shown_.clear();
}

std::vector<int> DesktopNotifications::pendingIds() const {
    std::vector<int> ids;
    for (const auto& [id, p] : pending_) {
        ids.push_back(id);
    }
    return ids;
}

// The id must already be in pending_, or at() throws. An overdue entry gets a wait of 0 and fires
// once the event loop runs.
void DesktopNotifications::arm(int id) {
    Pending& p = pending_.at(id);
    p.timer = std::make_unique<QTimer>();
    p.timer->setSingleShot(true);
    // QTimer counts in int milliseconds: a longer wait is taken in steps.
    const qint64 wait = std::clamp<qint64>(p.dueMs - now_(), 0, INT_MAX);
    QObject::connect(p.timer.get(), &QTimer::timeout, context_.get(), [this, id] { fallDue(id); });
    p.timer->start(static_cast<int>(wait));
}

// Reached from the QTimer and, at the start, from load. An entry that is already gone is ignored,
// so a repeated call shows nothing twice.
void DesktopNotifications::fallDue(int id) {
    auto it = pending_.find(id);
    if (it == pending_.end()) {
        return;
    }
    // True when arm had to cut a wait at INT_MAX ms, about 24.8 days, or when the wall clock was
    // set back; the rest is then waited for.
    if (it->second.dueMs > now_()) {
        arm(id);
        return;
    }
    // A copy, because the entry is erased before show needs the request.
    const platform::NotificationRequest request = it->second.request;
    // The timer that called us goes with the entry once this call has returned.
    if (it->second.timer) {
        it->second.timer.release()->deleteLater();
    }
    pending_.erase(it);
    // Saved before showing: if the game dies in between, the reminder is not repeated at the next
    // start.
    save();
    show(request);
}

QStringList DesktopNotifications::showCommand(const platform::NotificationRequest& r) {
    // After "--" come Notify's arguments in their fixed order: application, id to replace (0 for
    // none), icon, title, message, actions, hints, timeout (-1 leaves it to the server). The empty
    // action list needs its "@as" type, as none can be inferred from "[]".
    return {QStringLiteral("gdbus"), QStringLiteral("call"), QStringLiteral("--session"),
            QStringLiteral("--dest"), kService, QStringLiteral("--object-path"), kPath,
            QStringLiteral("--method"), kService + QStringLiteral(".Notify"),
            // the arguments follow; "-1" is not an option
            QStringLiteral("--"), variantString(QStringLiteral("Ludo Zarnico")),
            QStringLiteral("0"), variantString(kDesktopIcon),
            variantString(QString::fromStdString(r.title)),
            variantString(QString::fromStdString(r.message)), QStringLiteral("@as []"),
            QStringLiteral("{'%1': <int32 %2>}").arg(QString::fromLatin1(kIdHint)).arg(r.id),
            QStringLiteral("-1")};
}

// Rounds up: 1500 ms becomes (1500 + 999) / 1000 = 2 s, and a delay of 0 becomes 1 s.
bool DesktopNotifications::scheduleUserTimer(const platform::NotificationRequest& r,
                                             qint64 delayMs) {
    // Timers count whole seconds; a reminder is never early.
    const qint64 seconds = std::max<qint64>(1, (delayMs + 999) / 1000);
    // AccuracySec narrows systemd's default window of a minute. "--collect" unloads the unit even
    // after a failure, which frees its name for the next reminder with this id.
    QStringList arguments{QStringLiteral("--user"),
                          QStringLiteral("--unit=") + unitName(r.id),
                          QStringLiteral("--description=Ludo Zarnico reminder"),
                          QStringLiteral("--on-active=%1s").arg(seconds),
                          QStringLiteral("--timer-property=AccuracySec=1s"),
                          QStringLiteral("--collect"),
                          QStringLiteral("--")};
    arguments += showCommand(r);
    return run_(QStringLiteral("systemd-run"), arguments) == 0;
}

// Stops only the timer unit, not a service it has already started. The exit code is ignored, since
// having no such timer is normal.
void DesktopNotifications::stopUserTimer(const QString& unitPattern) {
    run_(QStringLiteral("systemctl"), {QStringLiteral("--user"), QStringLiteral("stop"),
                                       unitPattern + QStringLiteral(".timer")});
}

// Sends the request without waiting. With no session bus it is only logged and not tried again.
void DesktopNotifications::show(const platform::NotificationRequest& r) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        log_("Notification " + std::to_string(r.id) + " not shown: no session bus");
        return;
    }
    // The hint types matter: the notification specification wants urgency as a byte, hence uchar,
    // where 1 means normal.
    QVariantMap hints{
        {QString::fromLatin1(kIdHint), r.id},
        {QStringLiteral("desktop-entry"), QStringLiteral("ludo-zarnico")},
        {QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)},
    };
    if (r.sound) {
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    } else {
        hints.insert(QStringLiteral("suppress-sound"), true);
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The explicit integer types give the call the signature Notify expects: unsigned for the
    // replaced id, signed for the timeout.
    call << QStringLiteral("Ludo Zarnico") << quint32{0} << kDesktopIcon
         << QString::fromStdString(r.title) << QString::fromStdString(r.message) << QStringList{}
         << hints << qint32{-1};
    // The server's id arrives with the reply, and only then can clearShown close the notification.
    // Being a child of context_, the watcher goes with this object if no reply has come.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context_.get());
    const int id = r.id;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context_.get(),
                     [this, id](QDBusPendingCallWatcher* w) {
                         QDBusPendingReply<quint32> reply = *w;
                         if (reply.isError()) {
                             log_("Notification " + std::to_string(id) +
                                  " not shown: " + reply.error().message().toStdString());
                         } else {
                             shown_.push_back(reply.value());
                         }
                         w->deleteLater();
                     });
}

// A missing file simply means no reminders. If an id occurs twice, the later entry replaces the
// request and due time of the earlier one.
void DesktopNotifications::load() {
    QFile in(QString::fromStdString(file_.string()));
    if (!in.exists()) {
        return;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        log_("Reminders not read from " + file_.string() + ": " + in.errorString().toStdString());
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &error);
    if (!doc.isArray()) {
        log_("Reminders file " + file_.string() + " unreadable, its reminders are dropped");
        return;
    }
    // Overdue ids wait until the whole file is read: fallDue saves pending_, and a save in
    // mid-loop would write a file without the entries not yet reached.
    std::vector<int> due;
    for (const QJsonValue& v : doc.array()) {
        platform::NotificationRequest request;
        qint64 dueMs = 0;
        if (!fromJson(v.toObject(), request, dueMs)) {
            log_("A stored reminder is unreadable and dropped");
            continue;
        }
        Pending& p = pending_[request.id];
        p.request = request;
        p.dueMs = dueMs;
        if (dueMs <= now_()) {
            due.push_back(request.id);
        } else {
            arm(request.id);
        }
    }
    for (int id : due) {
        log_("Reminder " + std::to_string(id) + " fell due while the game was closed");
        fallDue(id);
    }
}

// Writes the whole map each time; an empty one leaves "[]".
void DesktopNotifications::save() const {
    QJsonArray entries;
    for (const auto& [id, p] : pending_) {
        entries.append(toJson(p.request, p.dueMs));
    }
    // The error is not looked at here, because a missing folder makes the open below fail, and
    // that is logged.
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // QSaveFile replaces the old file only on commit, so a failed write leaves the previous
    // reminders in place.
    QSaveFile out(QString::fromStdString(file_.string()));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(QJsonDocument(entries).toJson(QJsonDocument::Compact)) < 0 || !out.commit()) {
        log_("Reminders not kept in " + file_.string() + ": " + out.errorString().toStdString());
    }
}

}  // namespace ludo::app
