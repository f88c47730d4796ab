#pragma once

#include "display/PauseClock.h"

#include <QTimer>

// A plain timer towards the time: it may wake late after a suspend, and does not go off when
// the clock is set; the holder then looks at the clock at the latest an hour later.
class TimerPauseClock final : public PauseClock
{
    Q_OBJECT
public:
    TimerPauseClock();

    QDateTime now() const override;
    void wakeAt(const QDateTime& at) override;

private:
    QTimer m_timer;
};
