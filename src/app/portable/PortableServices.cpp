// The services of the program where nothing but Qt is known of the system.
#include "app/portable/LocalSingleInstance.h"
#include "app/portable/QtSessionEnd.h"

SingleInstance* SingleInstance::create(const QString& serverName, QObject* parent)
{
    return new LocalSingleInstance(serverName, parent);
}

QString LocalSingleInstance::sessionScope()
{
    return {};
}

void LocalSingleInstance::letServerComeForward(const QLocalSocket&) {}

SessionEnd* SessionEnd::create(QObject* parent)
{
    return new QtSessionEnd(parent);
}
