#include "TestFiles.h"
#include "core/AppFolder.h"
#include "core/Browser.h"
#include "core/Prompt.h"
#include "display/ShowCycle.h"
#include "settings/LogonLaunch.h"
#include "settings/SettingsStore.h"
#include "ui/FrmAll.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <windows.h>

#include <shellapi.h>

// The tray icon as the Windows shell holds it: put there by a log-on launch, taken away when the
// window comes back, and the clicks the shell sends to it as it sends them.

namespace {

const QString kTestName = QStringLiteral("zentrivo-suite");

struct SilentPrompt : Prompt
{
    Answer ask(const QString&, Icon, Buttons b) override
    {
        return b == Buttons::Ok ? Answer::Ok : Answer::No;
    }
};
struct NoBrowser : Browser
{
    bool openUrl(const QUrl&) override { return true; }
};

// The message the icon asks the shell to send its clicks with.
constexpr UINT kIconMessage = WM_APP + 101;

// The hidden window of this process that receives the icon's clicks, if the icon was added.
HWND iconWindow()
{
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM into) -> BOOL {
            wchar_t title[64] = {};
            ::GetWindowTextW(hwnd, title, 64);
            if (std::wstring(title) != L"QTrayIconMessageWindow")
                return TRUE;
            *reinterpret_cast<HWND*>(into) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Whether the shell's tray holds an icon of `window`: it refuses to change one it does not.
bool shellHoldsIcon(HWND window)
{
    if (!window)
        return false;
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 0;
    return ::Shell_NotifyIconW(NIM_MODIFY, &data);
}

// A click on the icon as the shell reports it to the program (NOTIFYICON_VERSION_4).
void shellSends(HWND window, UINT event)
{
    ::SendMessageW(window, kIconMessage, MAKEWPARAM(20, 20), MAKELPARAM(event, 0));
}

} // namespace

class TestWindowsTray : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void logOnLaunchPutsOneIconInTheShellsTray();
    void clicksFromTheShell_data();
    void clicksFromTheShell();
    void rightButtonOpensTheMenu();
    void iconComesBackWhenTheTaskbarIsMadeAgain();

private:
    std::unique_ptr<FrmAll> startInTray();

    SilentPrompt m_prompt;
    NoBrowser m_browser;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
};

void TestWindowsTray::initTestCase()
{
    Prompt::set(&m_prompt);
    Browser::set(&m_browser);
    AppFolder::setBaseNameOverride(kTestName);
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
}

void TestWindowsTray::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString app = m_dir->filePath(QStringLiteral("app"));
    TestFiles::writeFile(app + "/plugins/Calm.txt", "\"breathe\",#TRUE#\r\n");
    TestFiles::writeFile(app + "/FileNames.txt", "\"Calm\",#TRUE#\r\n");
    AppFolder::setOverride(app);
    m_store = SettingsStore::atIniFile(m_dir->filePath(QStringLiteral("z.ini")));
}

void TestWindowsTray::cleanup()
{
    QVERIFY(LogonLaunch::UpdateRunValue(kTestName, {}, false).ok());
    LogonLaunch::setExecutablePathOverride({});
    m_store.reset();
    m_dir.reset();
}

// A log-on launch with "Start at system tray" ticked and the show left running.
std::unique_ptr<FrmAll> TestWindowsTray::startInTray()
{
    LogonLaunch::setExecutablePathOverride(QStringLiteral("C:/Zentrivo/zentrivo.exe"));
    if (!LogonLaunch::UpdateRunValue(kTestName, QStringLiteral("C:/Zentrivo"), true).ok() ||
        !m_store
             ->SaveSetting(QStringLiteral("Settings"), QStringLiteral("RunAtSysTray"),
                           QStringLiteral("True"))
             .ok())
        return nullptr;
    auto frm = std::make_unique<FrmAll>(*m_store);
    if (!frm->Form_Load({QStringLiteral("/STARTUP")}))
        return nullptr;
    return frm;
}

void TestWindowsTray::logOnLaunchPutsOneIconInTheShellsTray()
{
    auto frm = startInTray();
    QVERIFY(frm);
    QVERIFY(frm->showCycle->isShowing());
    QVERIFY(frm->isInTray());
    QVERIFY(!frm->isVisible());
    QTRY_VERIFY(shellHoldsIcon(iconWindow()));
    const HWND icon = iconWindow();

    frm->mnuPop->trigger(); // "Show"
    QVERIFY(frm->isVisible());
    QVERIFY(::IsWindowVisible(reinterpret_cast<HWND>(frm->winId())));
    QVERIFY(!shellHoldsIcon(icon));
    QVERIFY(!iconWindow());
    QVERIFY(frm->showCycle->isShowing()); // the show went on all along
}

void TestWindowsTray::clicksFromTheShell_data()
{
    QTest::addColumn<uint>("event");
    QTest::addColumn<bool>("shown");
    QTest::newRow("single left click does nothing") << uint(NIN_SELECT) << false;
    QTest::newRow("left double-click shows") << uint(WM_LBUTTONDBLCLK) << true;
    QTest::newRow("middle click does nothing") << uint(WM_MBUTTONUP) << false;
}

void TestWindowsTray::clicksFromTheShell()
{
    QFETCH(uint, event);
    QFETCH(bool, shown);
    auto frm = startInTray();
    QVERIFY(frm);
    QTRY_VERIFY(iconWindow());
    shellSends(iconWindow(), event);
    QCOMPARE(frm->isVisible(), shown);
    QCOMPARE(frm->trayIcon()->isVisible(), !shown);
}

void TestWindowsTray::rightButtonOpensTheMenu()
{
    auto frm = startInTray();
    QVERIFY(frm);
    QTRY_VERIFY(iconWindow());
    shellSends(iconWindow(), WM_CONTEXTMENU);
    QTRY_COMPARE(QApplication::activePopupWidget(), frm->mnuPopUp);
    frm->mnuPopUp->close();
    QVERIFY(frm->isInTray());
}

// When Explorer restarts, its new tray holds no icon until each program adds its own again, told
// by the message "TaskbarCreated".
void TestWindowsTray::iconComesBackWhenTheTaskbarIsMadeAgain()
{
    auto frm = startInTray();
    QVERIFY(frm);
    QTRY_VERIFY(shellHoldsIcon(iconWindow()));
    const HWND icon = iconWindow();
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = icon;
    data.uID = 0;
    QVERIFY(::Shell_NotifyIconW(NIM_DELETE, &data)); // the tray that held it is gone
    QVERIFY(!shellHoldsIcon(icon));
    ::SendMessageW(icon, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    QVERIFY(shellHoldsIcon(icon));
    QVERIFY(frm->isInTray());
}

QTEST_MAIN(TestWindowsTray)
#include "tst_windows_tray.moc"
