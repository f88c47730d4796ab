#include "display/win/WaitableTimerPauseClock.h"

#include <windows.h>

namespace {
const wchar_t kPowerWindowClass[] = L"ZentrivoPowerWatch";
}

WaitableTimerPauseClock::WaitableTimerPauseClock()
    : m_timer(::CreateWaitableTimerW(nullptr, FALSE, nullptr))
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return LRESULT(powerWindowProc(hwnd, message, wParam, lParam));
    };
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kPowerWindowClass;
    // A second clock finds the class registered already.
    ::RegisterClassExW(&windowClass);
    // Never shown, so it has no place on the screen or in the taskbar.
    m_powerWindow = ::CreateWindowExW(WS_EX_TOOLWINDOW, kPowerWindowClass, L"", WS_POPUP, 0, 0, 0,
                                      0, nullptr, nullptr, instance, nullptr);
    if (m_powerWindow)
        ::SetWindowLongPtrW(HWND(m_powerWindow), GWLP_USERDATA, LONG_PTR(this));

    if (!m_timer)
        return;
    m_notifier.setHandle(m_timer);
    connect(&m_notifier, &QWinEventNotifier::activated, this, &PauseClock::woke);
}

WaitableTimerPauseClock::~WaitableTimerPauseClock()
{
    if (m_powerWindow)
        ::DestroyWindow(HWND(m_powerWindow));
    m_notifier.setEnabled(false);
    if (m_timer)
        ::CloseHandle(m_timer);
}

qintptr WaitableTimerPauseClock::powerWindowProc(void* hwnd, unsigned message, quintptr wParam,
                                                 qintptr lParam)
{
    // Sent once after every wake, whether or not the user is back at the computer yet.
    if (message == WM_POWERBROADCAST && wParam == PBT_APMRESUMEAUTOMATIC) {
        if (auto* clock = reinterpret_cast<WaitableTimerPauseClock*>(
                ::GetWindowLongPtrW(HWND(hwnd), GWLP_USERDATA)))
            emit clock->resumedFromSleep();
        return TRUE;
    }
    return ::DefWindowProcW(HWND(hwnd), message, wParam, lParam);
}

QDateTime WaitableTimerPauseClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

void WaitableTimerPauseClock::wakeAt(const QDateTime& at)
{
    if (!m_timer)
        return;
    ::CancelWaitableTimer(m_timer);
    m_notifier.setEnabled(false);
    if (!at.isValid())
        return;
    // A positive due time is a time of the wall clock, in 100 ns steps from 1601 (UTC).
    LARGE_INTEGER due;
    due.QuadPart = at.toMSecsSinceEpoch() * 10000 + 116444736000000000;
    if (::SetWaitableTimer(m_timer, &due, 0, nullptr, nullptr, FALSE))
        m_notifier.setEnabled(true);
}
