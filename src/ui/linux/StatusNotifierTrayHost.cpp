#include "ui/TrayHost.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

// Qt's Unix platform themes choose a StatusNotifierItem when a StatusNotifierWatcher on the
// session bus reports a host registered; they ask once, when the first icon is made, and keep
// the answer for the rest of the process. Asked the same way at the same moment, this gives
// the same answer.
bool TrayHost::isStatusNotifierHost()
{
    static const bool onHost = [] {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
        QDBusMessage get = QDBusMessage::createMethodCall(
            watcher, QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
        const QDBusReply<QDBusVariant> reply = bus.call(get);
        return reply.isValid() && reply.value().variant().toBool();
    }();
    return onHost;
}
