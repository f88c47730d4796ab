/*
 * Helpers for every place: keyPath names a key inside its section, and textOf turns a list value
 * into one text.
 */
#include "settings/SettingsPlace.h"

#include <QStringList>
#include <QVariant>

QString SettingsPlace::keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

QString SettingsPlace::textOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QStringList
               ? value.toStringList().join(QStringLiteral(", "))
               : value.toString();
}
