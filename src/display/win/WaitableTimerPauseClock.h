#pragma once

#include "display/PauseClock.h"

#include <QWinEventNotifier>

// Windows' waitable timer, set to the time itself (an absolute due time): it goes off at that
// time of the wall clock, after the computer slept through it, or when the clock is set past
// it. Setting the clock back moves the time it goes off with it, so nothing needs to look again.
//
// A hidden top-level window of its own hears Windows' power broadcast, which tells of the wake
// from sleep (message-only windows are not sent broadcasts).
class WaitableTimerPauseClock final : public PauseClock
{
    Q_OBJECT
public:
    WaitableTimerPauseClock();
    ~WaitableTimerPauseClock() override;

    QDateTime now() const override;
    void wakeAt(const QDateTime& at) override;

private:
    static qintptr powerWindowProc(void* hwnd, unsigned message, quintptr wParam, qintptr lParam);

    void* m_timer = nullptr;       // the timer's HANDLE
    void* m_powerWindow = nullptr; // its HWND
    QWinEventNotifier m_notifier;
};
