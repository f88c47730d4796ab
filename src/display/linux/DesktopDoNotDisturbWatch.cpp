/*
 * Finds once where the desktop tells its Do Not Disturb state, then follows it. probe asks the
 * notification service's Inhibited property over D-Bus; a reply that is not a bool falls back to
 * running gsettings get, and a failure there settles on None. found records the source and
 * reapplies the last follow() request, so a follow asked for before the probe ended takes effect
 * once the source is known. While followed, the service is heard through its PropertiesChanged
 * signal, or GNOME's key through a long-running gsettings monitor process; each reading goes to
 * take().
 */
#include "display/linux/DesktopDoNotDisturbWatch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kInhibited = QStringLiteral("Inhibited");
const QString kSchema = QStringLiteral("org.gnome.desktop.notifications");
const QString kBanners = QStringLiteral("show-banners");
} // namespace

std::unique_ptr<DoNotDisturbWatch> DoNotDisturbWatch::create()
{
    return std::make_unique<DesktopDoNotDisturbWatch>();
}

DesktopDoNotDisturbWatch::DesktopDoNotDisturbWatch(QDBusConnection bus, QString gsettings)
    : m_bus(std::move(bus)), m_gsettings(std::move(gsettings))
{
}

DesktopDoNotDisturbWatch::~DesktopDoNotDisturbWatch()
{
    // Stops listening on the bus and kills any monitor process before the watch goes.
    follow(false);
}

void DesktopDoNotDisturbWatch::probe()
{
    // Probing happens once: a known source, None included, is kept.
    if (source() != Source::Unknown)
        return;
    // Without a session bus the service cannot answer, so GNOME is asked straight away.
    if (m_bus.isConnected())
        askService(true);
    else
        probeGnome();
}

void DesktopDoNotDisturbWatch::askService(bool probing)
{
    QDBusMessage get =
        QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    get << kService << kInhibited;
    // Asynchronous; the watcher is parented to this so that it goes with the watch.
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call, probing] {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        const QVariant value = reply.isValid() ? reply.value().variant() : QVariant();
        // Anything but a bool, such as an error reply or a missing property, counts as no answer:
        // while probing it falls back to GNOME, and on a refresh the last state stays.
        if (value.typeId() == QMetaType::Bool) {
            take(value.toBool());
            if (probing)
                found(Source::NotificationService);
        } else if (probing) {
            probeGnome();
        }
    });
}

void DesktopDoNotDisturbWatch::probeGnome()
{
    auto* get = new QProcess(this);
    connect(get, &QProcess::finished, this, [this, get](int code, QProcess::ExitStatus status) {
        get->deleteLater();
        const QByteArray out = get->readAllStandardOutput().trimmed();
        // Both a zero exit and exact output are required; anything else ends the search with None.
        if (status == QProcess::NormalExit && code == 0 && (out == "true" || out == "false")) {
            // Banners shown means Do Not Disturb is off, so "false" gives take(true).
            take(out == "false");
            found(Source::GnomeBanners);
        } else {
            found(Source::None);
        }
    });
    connect(get, &QProcess::errorOccurred, this, [this, get](QProcess::ProcessError e) {
        // A program that never started emits no finished, so the search ends here; a crash still
        // reaches finished, which reports it.
        if (e != QProcess::FailedToStart)
            return;
        get->deleteLater();
        found(Source::None);
    });
    get->start(m_gsettings, {QStringLiteral("get"), kSchema, kBanners});
}

void DesktopDoNotDisturbWatch::found(Source source)
{
    setSource(source);
    // Reapplies the request stored while the source was still unknown.
    follow(m_following);
    emit sourceFound();
}

void DesktopDoNotDisturbWatch::follow(bool on)
{
    // Remembered even while the source is Unknown, so that found() can reapply it.
    m_following = on;
    const bool listen = on && source() == Source::NotificationService;
    // The bus connection is toggled only on a change, so connects and disconnects stay paired.
    if (listen != m_listening) {
        m_listening = listen;
        const auto signal = QStringLiteral("PropertiesChanged");
        const char* slot = SLOT(propertiesChanged(QString, QVariantMap, QStringList));
        if (listen) {
            m_bus.connect(kService, kPath, kProperties, signal, this, slot);
            // Read once after connecting, since only changes from now on arrive by signal.
            refresh();
        } else {
            m_bus.disconnect(kService, kPath, kProperties, signal, this, slot);
        }
    }
    const bool monitor = on && source() == Source::GnomeBanners;
    if (monitor && !m_monitor) {
        // One line, "show-banners: false", at every change.
        m_monitor = new QProcess(this);
        connect(m_monitor, &QProcess::readyReadStandardOutput, this, [this] {
            while (m_monitor->canReadLine()) {
                const QByteArray line = m_monitor->readLine().trimmed();
                // Lines that do not end in a value are skipped; "show-banners: false" gives
                // take(true).
                if (line.endsWith(": false") || line.endsWith(": true"))
                    take(line.endsWith(": false"));
            }
        });
        m_monitor->start(m_gsettings, {QStringLiteral("monitor"), kSchema, kBanners});
    } else if (!monitor && m_monitor) {
        // Killed and waited for up to a second so that the QProcess is not deleted while it runs.
        m_monitor->kill();
        m_monitor->waitForFinished(1000);
        delete m_monitor;
        m_monitor = nullptr;
    }
}

void DesktopDoNotDisturbWatch::refresh()
{
    if (m_listening)
        askService(false);
}

void DesktopDoNotDisturbWatch::propertiesChanged(const QString& interface,
                                                 const QVariantMap& changed,
                                                 const QStringList& invalidated)
{
    // The signal covers every interface on the path; only the notification interface matters.
    if (interface != kService)
        return;
    // A value carried in the signal is taken directly; only an invalidated one, sent without its
    // value, needs a new Get.
    if (const auto it = changed.constFind(kInhibited); it != changed.constEnd())
        take(it->toBool());
    else if (invalidated.contains(kInhibited))
        refresh();
}
