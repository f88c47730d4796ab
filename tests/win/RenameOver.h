#pragma once

#include <QDir>
#include <QString>
#include <windows.h>

// Renames `from` over `to` in one step, as an editor saves, replacing `to` if it is there.
// Zero when done, as rename() answers.
inline int renameOver(const QString& from, const QString& to)
{
    const bool moved = ::MoveFileExW(QDir::toNativeSeparators(from).toStdWString().c_str(),
                                     QDir::toNativeSeparators(to).toStdWString().c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    return moved ? 0 : -1;
}
