/*
 * Windows gets a QtFolderWatch as its folder watch, given the caller's parent.
 */
#include "core/QtFolderWatch.h"

FolderWatch* FolderWatch::create(QObject* parent)
{
    return new QtFolderWatch(parent);
}
