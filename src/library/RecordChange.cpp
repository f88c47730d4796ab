/*
 * Builds the four kinds of record change and makes one to a record list as it is now. applyTo
 * finds the target record through nearest, matching by text around the row the user saw, then
 * ticks, removes or edits it. Added records go to the end. The QList overload works on a
 * RecordStore copy and copies it back only when the change applied.
 */
#include "library/RecordChange.h"

RecordChange RecordChange::tick(qsizetype row, const QString& text, bool ticked)
{
    return RecordChange{Kind::Tick, row, text, QString(), ticked};
}

RecordChange RecordChange::add(const QString& text, bool ticked)
{
    return RecordChange{Kind::Add, -1, text, QString(), ticked};
}

RecordChange RecordChange::remove(qsizetype row, const QString& text)
{
    return RecordChange{Kind::Remove, row, text, QString(), false};
}

RecordChange RecordChange::edit(qsizetype row, const QString& text, const QString& newText)
{
    return RecordChange{Kind::Edit, row, text, newText, false};
}

qsizetype RecordChange::nearest(const RecordStore& records, const QString& text, qsizetype row)
{
    const qsizetype size = records.size();
    // The row is clamped first: -1 or an empty store gives 0, and an empty store then skips the
    // loop and returns -1.
    row = std::clamp<qsizetype>(row, 0, std::max<qsizetype>(size - 1, 0));
    // The search goes outward, checking below before above, so at equal distance the lower row
    // wins. For texts [a,b,a,c,a] with text a and row 3, distance 1 returns 2 before 4 is looked
    // at.
    for (qsizetype distance = 0; distance < size; ++distance) {
        const qsizetype below = row - distance;
        const qsizetype above = row + distance;
        if (below < 0 && above >= size)
            break;
        if (below >= 0 && records.text(below) == text)
            return below;
        // distance > 0 keeps the row itself from being tested twice.
        if (distance > 0 && above < size && records.text(above) == text)
            return above;
    }
    return -1;
}

bool RecordChange::applyTo(RecordStore& records, qsizetype* touched) const
{
    qsizetype at = -1;
    if (kind == Kind::Add) {
        records.append(Record{text, ticked});
        at = records.size() - 1;
    } else {
        at = nearest(records, text, row);
        // A record deleted elsewhere is gone as the user wanted.
        if (at < 0)
            return kind == Kind::Remove;
        switch (kind) {
        case Kind::Tick:
            records.setTicked(at, ticked);
            break;
        case Kind::Remove:
            records.removeAt(at);
            at = -1;
            break;
        case Kind::Edit:
            records.setText(at, newText);
            break;
        case Kind::Add:
            break;
        }
    }
    if (touched)
        *touched = at;
    return true;
}

bool RecordChange::applyTo(QList<Record>& records) const
{
    RecordStore store(records);
    if (!applyTo(store))
        return false;
    // The list is replaced only after a change that applied, so a failed one leaves `records` as
    // they were.
    records = store.toRecords();
    return true;
}
