#pragma once

#include "app/SessionEnd.h"

// A termination signal (SIGTERM, SIGHUP, SIGINT) as well. The signal handler only writes a
// byte to a pipe, which the event loop reads.
class SignalSessionEnd final : public SessionEnd
{
    Q_OBJECT
public:
    explicit SignalSessionEnd(QObject* parent = nullptr);
};
