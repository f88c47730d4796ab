#pragma once

#include <QFile>
#include <QString>
#include <cstdio>

// Renames `from` over `to` in one step, as an editor saves, replacing `to` if it is there.
// Zero when done, as rename() answers.
inline int renameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
}
