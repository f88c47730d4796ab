// zentrivo.exe as Windows and Explorer read it: a program with a window and no console, its
// icon at every size Windows asks for, the project's version and name, and a manifest that
// asks for per-monitor scaling, the themed controls and no administrator rights.
#include <QFile>
#include <QSet>
#include <QTest>
#include <windows.h>

class TestExecutable : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void graphicalProgram();
    void versionIsTheProjects_data();
    void versionIsTheProjects();
    void iconAtEverySize();
    void manifest_data();
    void manifest();

private:
    static QString executable() { return QStringLiteral("Z:" ZENTRIVO_EXECUTABLE); }
    HMODULE m_module = nullptr;
};

void TestExecutable::initTestCase()
{
    const QString exe = executable();
    // The executable is mapped only as data and an image resource, so none of its code runs; the
    // handle stays open for the icon and manifest tests and is freed in cleanupTestCase.
    m_module = ::LoadLibraryExW(reinterpret_cast<const wchar_t*>(exe.utf16()), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    // If the load fails here, Qt Test skips every other test in the class, since they all read
    // resources through m_module or the same path.
    QVERIFY2(m_module, qPrintable(executable()));
}

void TestExecutable::cleanupTestCase()
{
    if (m_module)
        ::FreeLibrary(m_module);
}

void TestExecutable::graphicalProgram()
{
    QFile file(executable());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray image = file.readAll();
    // The file is read whole and its headers are overlaid on the bytes: the DOS header's e_lfanew
    // gives the offset of the NT headers.
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.constData());
    QCOMPARE(dos->e_magic, IMAGE_DOS_SIGNATURE);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(image.constData() + dos->e_lfanew);
    QCOMPARE(nt->Signature, DWORD(IMAGE_NT_SIGNATURE));
    // FileHeader has the same layout in 32- and 64-bit images, so Machine is read correctly before
    // the 64-bit OptionalHeader is relied on for Subsystem.
    QCOMPARE(nt->FileHeader.Machine, WORD(IMAGE_FILE_MACHINE_AMD64));
    QCOMPARE(nt->OptionalHeader.Subsystem, WORD(IMAGE_SUBSYSTEM_WINDOWS_GUI));
}

void TestExecutable::versionIsTheProjects_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("product") << "ProductName"
                             << "Zentrivo";
    QTest::newRow("product version") << "ProductVersion" << ZENTRIVO_VERSION;
    QTest::newRow("file version") << "FileVersion" << ZENTRIVO_VERSION;
    QTest::newRow("file name") << "OriginalFilename"
                               << "zentrivo.exe";
    QTest::newRow("maker") << "CompanyName"
                           << "Zentrivo";
}

void TestExecutable::versionIsTheProjects()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    const QString exe = executable();
    const auto* path = reinterpret_cast<const wchar_t*>(exe.utf16());
    DWORD handle = 0;
    // A size of 0 means there is no version resource; the handle argument is filled but unused.
    const DWORD size = ::GetFileVersionInfoSizeW(path, &handle);
    QVERIFY2(size > 0, "no version resource");
    QByteArray info(qsizetype(size), '\0');
    QVERIFY(::GetFileVersionInfoW(path, 0, size, info.data()));

    // The numbers Explorer shows in the file's properties.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    QVERIFY(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Only major.minor.build are compared and the fourth part is ignored; for example,
    // dwFileVersionMS 0x00010002 with dwFileVersionLS 0x00030000 gives "1.2.3".
    const QString numbers = QStringLiteral("%1.%2.%3")
                                .arg(HIWORD(fixed->dwFileVersionMS))
                                .arg(LOWORD(fixed->dwFileVersionMS))
                                .arg(HIWORD(fixed->dwFileVersionLS));
    QCOMPARE(numbers, QStringLiteral(ZENTRIVO_VERSION));

    wchar_t* text = nullptr;
    // The key names one string table of the version resource, so a value stored under any other
    // table is not found and the check fails.
    const QString key = QStringLiteral("\\StringFileInfo\\040904B0\\") + name;
    QVERIFY2(::VerQueryValueW(info.data(), reinterpret_cast<const wchar_t*>(key.utf16()),
                              reinterpret_cast<void**>(&text), &length),
             qPrintable(key));
    QCOMPARE(QString::fromWCharArray(text), value);
}

void TestExecutable::iconAtEverySize()
{
    // The first icon group is the one Explorer, the taskbar and shortcuts show.
    HRSRC group = ::FindResourceW(m_module, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    QVERIFY2(group, "no icon in the executable");
    const auto* directory =
        static_cast<const BYTE*>(::LockResource(::LoadResource(m_module, group)));
    QVERIFY(directory);
    // GRPICONDIR: reserved, type, count, then 14-byte entries starting with width and height.
    const int count = directory[4] | (directory[5] << 8);
    QSet<int> sizes;
    for (int i = 0; i < count; ++i) {
        // Entries follow the 6-byte header at a 14-byte stride, so entry 2 starts at byte 34.
        const BYTE* entry = directory + 6 + 14 * i;
        // A width byte cannot hold 256, so the format stores 0 for it; the set also merges sizes
        // that appear more than once at different colour depths.
        sizes << (entry[0] == 0 ? 256 : entry[0]);
    }
    for (const int wanted : {16, 20, 24, 32, 40, 48, 64, 256})
        QVERIFY2(sizes.contains(wanted), qPrintable(QString::number(wanted)));
    // Windows picks the size it asks for, not one scaled from another.
    for (const int wanted : {16, 32, 48, 256}) {
        HICON icon = static_cast<HICON>(::LoadImageW(m_module, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                     wanted, wanted, LR_DEFAULTCOLOR));
        QVERIFY2(icon, qPrintable(QString::number(wanted)));
        // GetIconInfo creates the colour and mask bitmaps for the caller, which is why both are
        // deleted along with the icon after each size.
        ICONINFO parts{};
        QVERIFY(::GetIconInfo(icon, &parts));
        BITMAP colour{};
        QVERIFY(::GetObjectW(parts.hbmColor, sizeof colour, &colour));
        // The width of the colour bitmap is the size actually loaded, so a group lacking the
        // requested size fails here.
        QCOMPARE(int(colour.bmWidth), wanted);
        ::DeleteObject(parts.hbmColor);
        ::DeleteObject(parts.hbmMask);
        ::DestroyIcon(icon);
    }
}

void TestExecutable::manifest_data()
{
    QTest::addColumn<QString>("says");
    QTest::newRow("per-monitor scaling") << "PerMonitorV2";
    QTest::newRow("themed controls") << "Microsoft.Windows.Common-Controls";
    QTest::newRow("no administrator") << "level=\"asInvoker\"";
    QTest::newRow("Windows 10 and 11") << "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}";
}

void TestExecutable::manifest()
{
    QFETCH(QString, says);
    HRSRC found = ::FindResourceW(m_module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    QVERIFY2(found, "no manifest in the executable");
    const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(m_module, found)));
    // The resource is not NUL-terminated, so its length comes from SizeofResource.
    const QString text = QString::fromUtf8(bytes, qsizetype(::SizeofResource(m_module, found)));
    // This is a plain substring search, so each attribute's quoting must match exactly;
    // level='asInvoker' with single quotes would fail.
    QVERIFY2(text.contains(says), qPrintable(says));
}

QTEST_MAIN(TestExecutable)
#include "tst_executable.moc"
