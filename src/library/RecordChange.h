#pragma once

#include "library/Record.h"
#include "library/RecordStore.h"

#include <QString>

// One change the user made to a list of records (a tick, an added record, a deleted or edited
// one), kept so that it can be made again to the list as the file holds it now when another
// program changed the file in the meantime. A change finds its record by the text the user saw,
// the copy nearest the row it was on; a record added goes to the end.
struct RecordChange
{
    enum class Kind { Tick, Add, Remove, Edit };

    Kind kind = Kind::Tick;
    qsizetype row = -1; // where the user saw the record
    QString text;       // the record's text as the user saw it (Add: the new record's text)
    QString newText;    // Edit: the text it becomes
    bool ticked = false;

    static RecordChange tick(qsizetype row, const QString& text, bool ticked);
    static RecordChange add(const QString& text, bool ticked = true);
    static RecordChange remove(qsizetype row, const QString& text);
    static RecordChange edit(qsizetype row, const QString& text, const QString& newText);

    // Makes the change to `records`; false, leaving them as they are, when the record it was
    // made to is no longer there (deleted, or its text changed), unless it was to go. Returns the
    // row it touched through `touched` (-1 for a removal).
    bool applyTo(RecordStore& records, qsizetype* touched = nullptr) const;
    // The same for a short list (the program list).
    bool applyTo(QList<Record>& records) const;

    // The row of `text` in `records` nearest to `row`, or -1.
    static qsizetype nearest(const RecordStore& records, const QString& text, qsizetype row);
};
