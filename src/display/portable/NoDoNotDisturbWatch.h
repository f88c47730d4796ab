#pragma once

#include "display/DoNotDisturbWatch.h"

// Qt alone cannot ask the desktop: there is no source, and Do Not Disturb never holds.
class NoDoNotDisturbWatch final : public DoNotDisturbWatch
{
    Q_OBJECT
public:
    void probe() override;
    void follow(bool) override {}
};
