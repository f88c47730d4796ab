/*
 * Decides when a running show holds its messages, and owns the pause. A pause keeps its end in
 * m_until, sets the PauseClock's alarm to it and stops the ShowCycle's pacing clock. The alarm's
 * woke signal leads to lookAtTheClock, which resumes once the wall clock has reached the end and
 * otherwise sets the alarm again. The full-screen and Do Not Disturb holds are asked by the cycle
 * at each beat through holdsBeat, which is installed as its beat hold. Choices are loaded at
 * construction; on each change they are saved first and only then taken and passed on to the
 * watches and the cycle.
 */
#include "display/ShowHold.h"

#include "display/DoNotDisturbWatch.h"
#include "display/FullScreenWatch.h"
#include "display/PauseClock.h"
#include "display/ShowCycle.h"
#include "settings/SettingsStore.h"
#include "settings/StoredSettings.h"

ShowHold::ShowHold(ShowCycle& cycle, SettingsStore& store, QObject* parent)
    : ShowHold(cycle, store, PauseClock::system(), DoNotDisturbWatch::create(), parent)
{
}

ShowHold::ShowHold(ShowCycle& cycle, SettingsStore& store, std::unique_ptr<PauseClock> clock,
                   std::unique_ptr<DoNotDisturbWatch> doNotDisturb, QObject* parent)
    : QObject(parent), m_cycle(cycle), m_store(store), m_clock(std::move(clock)),
      m_doNotDisturb(std::move(doNotDisturb))
{
    // Loaded before follow(), which creates or drops the full-screen watch and sets the monitors
    // from these choices.
    StoredSettings::loadChoices(m_store, m_choices);
    follow();
    connect(m_clock.get(), &PauseClock::woke, this, &ShowHold::lookAtTheClock);
    connect(m_clock.get(), &PauseClock::resumedFromSleep, &m_cycle, &ShowCycle::wokeFromSleep);
    connect(m_doNotDisturb.get(), &DoNotDisturbWatch::sourceFound, this,
            &ShowHold::doNotDisturbFound);
    // A stop ends a pause: the next start shows at once.
    connect(&m_cycle, &ShowCycle::showingChanged, this, [this](bool showing) {
        // ShowCycle's stop already clears its own pause flag; only a timed pause has an alarm left
        // here to clear.
        if (!showing && m_until.isValid()) {
            m_until = {};
            m_clock->wakeAt({});
        }
        // Emitted on every change of the showing state, starts included, so a view of the pause
        // also follows starts and stops.
        emit pauseChanged();
    });
    // The lambda captures this; the destructor clears it so the cycle never calls into a destroyed
    // hold.
    m_cycle.setBeatHold([this] { return holdsBeat(); });
    // Asked after sourceFound is connected, so an answer that comes back quickly is not missed.
    m_doNotDisturb->probe();
}

ShowHold::~ShowHold()
{
    m_cycle.setBeatHold({});
}

void ShowHold::pauseFor(std::chrono::minutes length)
{
    // For example, 30 minutes becomes 1800 seconds past now(), which is UTC on both shown clocks.
    pauseTill(m_clock->now().addSecs(std::chrono::seconds(length).count()));
}

void ShowHold::pauseUntilResumed()
{
    // An invalid time leaves the alarm cleared, so the pause lasts until resume().
    pauseTill({});
}

void ShowHold::pauseTill(const QDateTime& until)
{
    // A stopped show is not paused; for a running one, wakeAt replaces any earlier alarm, so a new
    // pause replaces the old one.
    if (!m_cycle.isShowing())
        return;
    m_until = until;
    m_clock->wakeAt(until);
    m_cycle.pause();
    emit pauseChanged();
}

void ShowHold::resume()
{
    // Without a pause there is nothing to undo, and the alarm is left alone.
    if (!m_cycle.isPaused())
        return;
    m_until = {};
    m_clock->wakeAt({});
    m_cycle.resume();
    emit pauseChanged();
}

bool ShowHold::isPaused() const
{
    return m_cycle.isPaused();
}

bool ShowHold::isShowing() const
{
    return m_cycle.isShowing();
}

QString ShowHold::storeFileName() const
{
    return m_store.fileName();
}

// The alarm goes off when the time has come, and also when the clock was set: then the pause
// goes on towards the same time of day.
void ShowHold::lookAtTheClock()
{
    // An alarm that outlived a resume, or one that fires during an untimed pause, is ignored.
    if (!m_until.isValid() || !m_cycle.isPaused())
        return;
    // For example, with a pause until 14:35 and the clock set back to 14:00, the alarm fires and
    // is set again for 14:35; a TimerPauseClock's one-hour cap is re-armed here the same way.
    if (m_clock->now() >= m_until)
        resume();
    else
        m_clock->wakeAt(m_until);
}

QString ShowHold::pauseWords() const
{
    if (!isPaused())
        return {};
    if (!m_until.isValid())
        return QStringLiteral("paused until I resume");
    // m_until comes from now() in UTC and is shown in local time.
    return QStringLiteral("paused until %1").arg(m_until.toLocalTime().toString(u"HH:mm"));
}

Outcome ShowHold::setHoldWhileFullScreen(bool hold)
{
    // A copy, so m_choices stays as it was until the save has succeeded.
    ShowChoices changed = m_choices;
    changed.HoldWhileFullScreen = hold;
    return store(changed);
}

Outcome ShowHold::setHoldDuringDoNotDisturb(bool hold)
{
    ShowChoices changed = m_choices;
    changed.HoldDuringDoNotDisturb = hold;
    return store(changed);
}

Outcome ShowHold::setShowMessagesOn(int monitors)
{
    ShowChoices changed = m_choices;
    changed.ShowMessagesOn = monitors;
    return store(changed);
}

Outcome ShowHold::store(ShowChoices changed)
{
    // A failed save returns its Outcome and leaves the choices and the watches untouched.
    if (const Outcome saved = StoredSettings::saveChoices(m_store, changed); !saved.ok())
        return saved;
    m_choices = changed;
    follow();
    return {};
}

void ShowHold::follow()
{
    // The watch exists only while its choice is on, and is made only once.
    if (!m_choices.HoldWhileFullScreen)
        m_fullScreen.reset();
    else if (!m_fullScreen)
        m_fullScreen = FullScreenWatch::create();
    // The Do Not Disturb watch always exists; follow() only turns its listening on or off.
    m_doNotDisturb->follow(m_choices.HoldDuringDoNotDisturb);
    m_cycle.showOn(m_choices.ShowMessagesOn);
}

bool ShowHold::doNotDisturbAvailable() const
{
    using Source = DoNotDisturbWatch::Source;
    // Unknown until the probe has answered, None when the desktop has no source.
    return m_doNotDisturb->source() != Source::Unknown && m_doNotDisturb->source() != Source::None;
}

bool ShowHold::fullScreenAvailable()
{
    return FullScreenWatch::available();
}

bool ShowHold::holdsBeat()
{
    // Do Not Disturb counts only when chosen; the full-screen watch exists only when its choice is
    // on.
    if (m_choices.HoldDuringDoNotDisturb && m_doNotDisturb->isOn())
        return true;
    return m_fullScreen && m_fullScreen->activeWindowIsFullScreen();
}
