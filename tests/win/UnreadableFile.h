#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <windows.h>

// While alive, `path` is there and cannot be read: a file another program holds open without
// sharing it, as an editor or a virus scanner may.
class UnreadableFile
{
public:
    // Whether a symbolic link can lead to such a file (Qt makes shortcuts on Windows).
    static constexpr bool kThroughLinks = false;

    explicit UnreadableFile(const QString& path) : m_path(path)
    {
        m_handle = ::CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                                 GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        m_made = m_handle != INVALID_HANDLE_VALUE &&
                 ::WriteFile(m_handle, kBytes, DWORD(sizeof kBytes - 1), &written, nullptr) &&
                 written == sizeof kBytes - 1;
    }
    ~UnreadableFile()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    bool made() const { return m_made; }
    // Whether it is still the very file made, not one written in its place.
    bool untouched() const
    {
        BY_HANDLE_FILE_INFORMATION held;
        BY_HANDLE_FILE_INFORMATION now;
        const HANDLE look = ::CreateFileW(QDir::toNativeSeparators(m_path).toStdWString().c_str(),
                                          0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const bool same =
            look != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(m_handle, &held) &&
            ::GetFileInformationByHandle(look, &now) && held.nFileIndexLow == now.nFileIndexLow &&
            held.nFileIndexHigh == now.nFileIndexHigh && now.nFileSizeLow == sizeof kBytes - 1;
        if (look != INVALID_HANDLE_VALUE)
            ::CloseHandle(look);
        return same;
    }

private:
    static constexpr char kBytes[] = "\"held\",#TRUE#\r\n";
    QString m_path;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    bool m_made = false;
};
