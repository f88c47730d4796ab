#pragma once

// Acting on a modal window from a test that opened it.
#include <QApplication>
#include <QTimer>
#include <functional>

// Runs `step` on the next modal window of type T once it is open, without blocking the test.
template <typename T> void whenOpen(std::function<void(T*)> step)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, step] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            step(w);
        }
    });
    poll->start();
}

// What `ask` answers, with a watchdog on the box it opens: a box that something was meant to
// close but stayed open would wait forever, so after ten seconds it is declined and `stuck` set,
// for the test to report.
template <typename Box, typename Ask> auto askWithWatchdog(bool& stuck, Ask ask)
{
    stuck = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&stuck] {
        if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget())) {
            stuck = true;
            box->reject();
        }
    });
    watchdog.start(10000);
    return ask();
}
