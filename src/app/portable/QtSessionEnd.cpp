/*
 * Constructs the portable session end, which declares nothing beyond its SessionEnd base.
 */
#include "app/portable/QtSessionEnd.h"

QtSessionEnd::QtSessionEnd(QObject* parent) : SessionEnd(parent) {}
