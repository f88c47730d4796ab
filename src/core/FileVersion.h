#pragma once

#include "core/FileStamp.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Which version of a file the program last read or wrote: whether it was there, its stamp, and
// a digest of its bytes. A write replaces a file only while the file on disk is still that
// version, so whatever another program wrote in the meantime is never written over unseen.
//
// The stamp alone answers when it is the same and old enough that no later write could have
// kept it (file systems that keep times to the second or to two seconds, as FAT and many
// network and synced folders do, give a file rewritten within that time the same time); in
// every other case the bytes decide.
class FileVersion
{
public:
    // Whatever is on disk: for files nobody else edits (a scratch copy, the log-on entry).
    static FileVersion any();
    // No file at all: a write that makes a new file.
    static FileVersion absent();
    // The file as it is with these bytes and this stamp (taken of the file the bytes came
    // from, or were written to), seen now.
    static FileVersion of(const FileStamp& stamp, QByteArrayView bytes);

    // Unknown: nothing was read (the file could not be), so no file on disk is this version.
    enum class Kind { Unknown, Any, Absent, Present };
    Kind kind() const { return m_kind; }
    bool exists() const { return m_kind == Kind::Present; }
    const FileStamp& stamp() const { return m_stamp; }

    // Whether a file of stamp `now` is this version without reading it: the same stamp, and
    // old enough when this version was seen that no write since could have kept it.
    bool sureByStamp(const FileStamp& now) const;
    // Whether these bytes are this version's bytes.
    bool holds(QByteArrayView bytes) const;

    friend bool operator==(const FileVersion&, const FileVersion&) = default;

private:
    // How long after its last write a file's stamp is trusted on its own: two seconds is
    // the coarsest time a file system keeps.
    static constexpr qint64 kSettledNs = 2'000'000'000;

    Kind m_kind = Kind::Unknown;
    FileStamp m_stamp;
    quint64 m_digest[2] = {0, 0};
    qint64 m_seenNs = 0; // wall clock when the bytes were read or written
};
