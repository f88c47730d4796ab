#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// While alive, the files in `folder` refuse to be replaced or deleted: each is marked
// read-only (Qt's permissions are the read-only attribute on Windows), as Windows and synced
// folders mark files the user may not change. `root` is where the Linux fixture hands files
// over; nothing is handed over here.
class ReadOnlyFolder
{
public:
    ReadOnlyFolder(const QString& folder, const QString& root)
    {
        Q_UNUSED(root);
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (!QFile::setPermissions(dir.filePath(name), QFile::ReadOwner))
                return;
            m_marked.append(dir.filePath(name));
        }
        m_active = true;
    }
    ~ReadOnlyFolder()
    {
        for (const QString& file : std::as_const(m_marked))
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool active() const { return m_active; }

private:
    QStringList m_marked;
    bool m_active = false;
};
