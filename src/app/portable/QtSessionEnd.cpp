#include "app/portable/QtSessionEnd.h"

SessionEnd* SessionEnd::create(QObject* parent)
{
    return new QtSessionEnd(parent);
}

QtSessionEnd::QtSessionEnd(QObject* parent) : SessionEnd(parent) {}
