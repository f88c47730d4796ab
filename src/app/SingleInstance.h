#pragma once

#include <QObject>
#include <QString>

// Keeps one instance per user and executable base name. A new instance first offers itself to
// a running one, which is then asked to come forward; only when none answers does it claim
// the name for itself. Only the same user's instance is handed the start, and only the same
// user's requests are heard. Handing over reads and writes nothing but the local socket, so
// the ending instance leaves every stored file as it was.
//
// Each system has its own, in a folder of its own (see `create`).
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The guard that fits this system, at `serverName`: defaultServerName() for the program,
    // any other name in tests, so they never meet a real running instance.
    static SingleInstance* create(const QString& serverName, QObject* parent = nullptr);

    // The per-user name of this executable's server. Empty when there is no place for it
    // that only this user can have made: the program then runs unguarded.
    static QString defaultServerName();
    QString serverName() const { return m_name; }

    // True: another instance answered and was asked to come forward; this one must end.
    virtual bool handOverToRunningInstance(int timeoutMs = 1000) = 0;
    // Claims the name. False when it cannot be claimed, which includes another instance
    // running or claiming it since the hand-over was tried: hand over to that one and end.
    virtual bool listen() = 0;
    virtual bool isListening() const = 0;
    // Asks a running instance to end as the end of the session ends it, and waits up to
    // `timeoutMs` for it to be gone: how an installer or uninstaller ends the program before it
    // replaces or removes its files. True when no instance runs by then (also when none ran).
    virtual bool askRunningInstanceToEnd(int timeoutMs) = 0;

signals:
    // Another instance was started: bring the main window forward.
    void activationRequested();
    // Another instance asked this one to end.
    void endRequested();

protected:
    SingleInstance(const QString& serverName, QObject* parent) : QObject(parent), m_name(serverName)
    {
    }

private:
    QString m_name;
};
