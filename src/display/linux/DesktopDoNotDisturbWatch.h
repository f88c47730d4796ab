#pragma once

#include "display/DoNotDisturbWatch.h"

#include <QDBusConnection>
#include <QString>

class QProcess;

// Do Not Disturb as the Linux desktop tells it: the notification service's `Inhibited`
// property (org.freedesktop.Notifications on the session bus) where it has one, else GNOME's
// notification banners switched off (org.gnome.desktop.notifications show-banners, read with
// the `gsettings` program), followed through the service's change signal or `gsettings
// monitor`.
class DesktopDoNotDisturbWatch final : public DoNotDisturbWatch
{
    Q_OBJECT
public:
    explicit DesktopDoNotDisturbWatch(QDBusConnection bus = QDBusConnection::sessionBus(),
                                      QString gsettings = QStringLiteral("gsettings"));
    ~DesktopDoNotDisturbWatch() override;

    void probe() override;
    void follow(bool on) override;

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

private:
    void askService(bool probing);
    // Asks the notification service again, in the background.
    void refresh();
    void probeGnome();
    void found(Source source);

    QDBusConnection m_bus;
    QString m_gsettings;
    bool m_following = false;
    bool m_listening = false;      // to the notification service's change signal
    QProcess* m_monitor = nullptr; // GNOME's changes, while followed
};
