#pragma once

#include <QObject>
#include <memory>
#include <utility>

// Whether the desktop is in Do Not Disturb, keeping its own notifications off the screen. The
// value is kept here and follows the desktop's changes, so asking costs nothing.
//
// Each system has its own, in a folder of its own (see `create`).
class DoNotDisturbWatch : public QObject
{
    Q_OBJECT
public:
    // Where the desktop tells it: not looked for yet; nowhere; the notification service's
    // `Inhibited` property; GNOME's notification banners switched off; Windows' notification
    // state.
    enum class Source {
        Unknown,
        None,
        NotificationService,
        GnomeBanners,
        WindowsNotificationState
    };

    // The watch that fits this system.
    static std::unique_ptr<DoNotDisturbWatch> create();

    // Looks once for a source; sourceFound() tells the outcome.
    virtual void probe() = 0;
    Source source() const { return m_source; }
    // Follows the source's changes while `on`; a watch that does not follow keeps its last
    // value.
    virtual void follow(bool on) = 0;
    bool isOn() const { return m_on; }

signals:
    void sourceFound();
    void changed(bool on);

protected:
    using QObject::QObject;
    // What the source tells.
    void take(bool on)
    {
        if (std::exchange(m_on, on) != on)
            emit changed(on);
    }
    void setSource(Source source) { m_source = source; }

private:
    Source m_source = Source::Unknown;
    bool m_on = false;
};
