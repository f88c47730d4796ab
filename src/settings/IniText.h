#pragma once

#include <QByteArray>
#include <QList>

// The text of an INI file, cut into lines as QSettings cuts it, and changed in place: a key's
// value is replaced on the key's own line, a key its section lacks goes after the section's last
// key, a section the file lacks goes to its end. Every other byte stays as it was: the
// byte-order mark an editor put there, comments, blank lines, the line ends, the order of the
// lines and whatever other writers keep in the file, so that a save changes only the values it
// stores.
class IniText
{
public:
    // One key's line: its section, its name and its value, as they are written (escaped).
    struct Entry
    {
        QByteArray section;
        QByteArray key;
        QByteArray value;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    explicit IniText(QByteArray bytes);

    // Every key's line, in the order of the file.
    QList<Entry> entries() const;
    // Gives the key the value: on the key's last line in its section, since that is the one
    // QSettings takes; after the section's last line when the key is not there; in a new
    // section at the end when the section is not there either.
    void set(const Entry& entry);

    const QByteArray& bytes() const { return m_bytes; }

private:
    struct Line
    {
        bool header = false;
        QByteArray section;
        QByteArray key;
        qsizetype valueStart = 0; // the value, without the blanks around it
        qsizetype valueEnd = 0;
        qsizetype end = 0; // the end of the line, before a comment that follows on it
    };
    QList<Line> lines() const;
    qsizetype textStart() const;
    QByteArray lineEnd() const;

    QByteArray m_bytes;
};
