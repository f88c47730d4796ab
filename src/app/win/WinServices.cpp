// The program's services on Windows: the portable guard and session end, with the login
// session in the guard's name and the foreground handed to the running instance.
#include "app/portable/LocalSingleInstance.h"
#include "app/portable/QtSessionEnd.h"

#include <QLocalSocket>
#include <windows.h>

SingleInstance* SingleInstance::create(const QString& serverName, QObject* parent)
{
    return new LocalSingleInstance(serverName, parent);
}

QString LocalSingleInstance::sessionScope()
{
    // Pipes and the temporary folder are shared by a user's sessions (a remote desktop beside
    // the console): each session keeps an instance of its own.
    DWORD session = 0;
    if (!::ProcessIdToSessionId(::GetCurrentProcessId(), &session))
        return {};
    return QStringLiteral("\nsession %1").arg(session);
}

void LocalSingleInstance::letServerComeForward(const QLocalSocket& socket)
{
    ULONG server = 0;
    const auto pipe = reinterpret_cast<HANDLE>(socket.socketDescriptor());
    if (::GetNamedPipeServerProcessId(pipe, &server))
        ::AllowSetForegroundWindow(server);
}

SessionEnd* SessionEnd::create(QObject* parent)
{
    return new QtSessionEnd(parent);
}
