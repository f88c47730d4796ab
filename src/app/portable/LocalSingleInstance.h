#pragma once

#include "app/SingleInstance.h"

#include <QLockFile>
#include <memory>

class QLocalServer;
class QLocalSocket;

// The server is Qt's local socket (a named pipe on Windows). Windows builds on this folder's
// guard with what only it has (app/win). Which instance is the first is
// never left to the server: Windows lets a second server listen on a pipe name another one
// has. The first instance holds a lock file in the user's own temporary folder for as long as
// it runs; the system lets go of it when the instance ends, however it ends.
class LocalSingleInstance final : public SingleInstance
{
    Q_OBJECT
public:
    LocalSingleInstance(const QString& serverName, QObject* parent = nullptr);
    ~LocalSingleInstance() override;

    bool handOverToRunningInstance(int timeoutMs) override;
    bool listen() override;
    bool isListening() const override;
    bool askRunningInstanceToEnd(int timeoutMs) override;

    // What sets the server's name apart on this system besides the user and the executable:
    // the login session on Windows, where one user may have several at once.
    static QString sessionScope();

private:
    // Lets the instance at the other end of `socket` bring its window to the front: Windows
    // gives the foreground only to a program the user just worked with, or one it lets.
    static void letServerComeForward(const QLocalSocket& socket);

    void acceptAll();
    // The lock file the running instance holds.
    QString lockPath() const;

    std::unique_ptr<QLockFile> m_claim;
    QLocalServer* m_server = nullptr;
};
