#pragma once

#include "app/SessionEnd.h"

// The session manager's request alone.
class QtSessionEnd final : public SessionEnd
{
    Q_OBJECT
public:
    explicit QtSessionEnd(QObject* parent = nullptr);
};
