#pragma once

#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <unistd.h>

// While alive, `path` is there and cannot be read, by root either: a FIFO, which opening for
// reading would wait on for ever. A program that waits anyway is ended after 20 s, so the suite
// says where instead of running into the global time limit.
class UnreadableFile
{
public:
    // Whether a symbolic link can lead to such a file.
    static constexpr bool kThroughLinks = true;

    explicit UnreadableFile(const QString& path) : m_path(path)
    {
        m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        ::alarm(20);
    }
    ~UnreadableFile() { ::alarm(0); }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    bool made() const { return m_made; }
    // Whether it is still the very thing made, not a file written in its place.
    bool untouched() const
    {
        struct stat st = {};
        return ::stat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }

private:
    QString m_path;
    bool m_made = false;
};
