#pragma once

#include "app/SingleInstance.h"

class QSocketNotifier;

// The server is a plain local socket in a folder only this user can have made, watched by the
// event loop, so the program that sits in the tray for days carries no network library for
// it. The other end's user is asked of the system, on both sides of every connection; what
// is at the name and does not answer as this user's instance is replaced. A name holding a
// "/" is the socket file's path.
class UnixSingleInstance final : public SingleInstance
{
    Q_OBJECT
public:
    UnixSingleInstance(const QString& serverName, QObject* parent = nullptr);
    ~UnixSingleInstance() override;

    bool handOverToRunningInstance(int timeoutMs) override;
    bool listen() override;
    bool isListening() const override;
    bool askRunningInstanceToEnd(int timeoutMs) override;

private:
    void acceptAll();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
