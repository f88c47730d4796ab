#pragma once

#include "app/SingleInstance.h"

#include <QLockFile>
#include <memory>

class QLocalServer;

// The server is Qt's local socket (a named pipe on Windows). Which instance is the first is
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

private:
    void acceptAll();

    std::unique_ptr<QLockFile> m_claim;
    QLocalServer* m_server = nullptr;
};
