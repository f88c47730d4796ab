#pragma once

#include "library/Record.h"

#include <QList>
#include <QObject>
#include <QStringList>

class LibraryWatch;
class ProgramsPage;

// Keeps the Programs page in step with the library files while other programs change them
// (LibraryWatch): the lists show what the files hold now, the chosen program and message stay
// chosen where they still exist, and whatever the user typed into the edit box stays. Following
// writes nothing: a `plugins` folder gone empties the lists until it is back, and a
// `FileNames.txt` that cannot be read keeps the ticks shown. It lives as long as the page.
class ProgramsFollower : public QObject
{
    Q_OBJECT
public:
    // Takes `watch` over.
    ProgramsFollower(ProgramsPage& page, LibraryWatch* watch);

    void followLibrary(bool listChanged, const QStringList& programs);

private:
    void showPluginsMissing();
    // The programs listed now, ticked as `FileNames.txt` holds them; as shown when it cannot
    // be read, which is told.
    QList<Record> listedWithTicks();
    void tellNotWatched(const QString& folder, const QString& why);

    ProgramsPage& m_page;
    bool m_toldPluginsMissing = false;
    bool m_toldNotWatched = false;
};
