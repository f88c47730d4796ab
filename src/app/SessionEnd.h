#pragma once

#include <QObject>

// Tells the program that the desktop session is ending or that the system asked it to end, so
// it can leave as through its own exit: settings saved, then the end. It is told in whichever
// event loop runs, the one of a box that start-up shows included.
//
// Every system's hears the session manager's request to save before the user is logged off,
// as Qt passes it on; what else a system asks a program to end with, each tells in a folder of
// its own (see `create`).
class SessionEnd : public QObject
{
    Q_OBJECT
public:
    // The one that fits this system; made once the application object exists.
    static SessionEnd* create(QObject* parent = nullptr);

signals:
    void endRequested();

protected:
    explicit SessionEnd(QObject* parent);
};
