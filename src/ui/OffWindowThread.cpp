#include "ui/OffWindowThread.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

void RunOffWindowThread(const std::function<void()> &work, QEventLoop::ProcessEventsFlags flags)
{
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(work));
    // Queued behind every call the work posted to the window, so those have
    // all run when the loop ends.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    thread->start();
    loop.exec(flags);
    thread->wait();
}
