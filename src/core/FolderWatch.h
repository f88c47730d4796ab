#pragma once

#include "core/Outcome.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The system's word that something changed inside a folder: an entry made, removed, renamed,
// written or given other attributes, or the folder itself gone. One watch covers a whole
// folder wherever the system can tell its entries apart, so the number of watches, which the
// system lends each user sparingly, does not grow with the number of files followed.
//
// Each system has its own, in a folder of its own (see `create`).
class FolderWatch : public QObject
{
    Q_OBJECT
public:
    // The watch that fits this system.
    static FolderWatch* create(QObject* parent = nullptr);

    // Watches `folder` from now on (or goes on watching it). `entries` are the names inside it
    // whose content matters: a system that tells only that a folder's list of names changed
    // watches them one by one, one that tells every entry apart needs no list. Fails in the
    // system's words ("No space left on device" when its watches run out); a folder that is
    // not there fails too.
    virtual Outcome watch(const QString& folder, const QStringList& entries) = 0;
    virtual void unwatch(const QString& folder) = 0;
    virtual bool isWatching(const QString& folder) const = 0;

protected:
    using QObject::QObject;

signals:
    // Entries of `folder` changed, named without the folder. `all`: the system lost count of
    // what changed (too many changes at once, or it never tells names), so any entry may have.
    void entriesChanged(const QString& folder, const QStringList& names, bool all);
    // `folder` was deleted or moved away and is no longer watched. Some systems tell a folder
    // moved away only to a watch on its parent, and a watch on its parent sees it come back.
    void folderGone(const QString& folder);
};
