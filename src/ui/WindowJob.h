#pragma once

#include <QFutureWatcher>
#include <QMetaObject>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <type_traits>
#include <utility>

// Long work of the window: the work runs on the thread pool and its outcome
// comes back as a continuation on the window's thread, so the window goes on
// painting and handling events without an event loop of its own. The caller
// holds the busy state across both halves (a shared BusyState::Hold in the
// continuation) and gives the work only values, never the window's objects or
// its database connection. The work must not own the hold either (at most a
// weak_ptr for the calls it posts back): the last owner lets go of the busy
// state, and that has to happen on the window's thread.
namespace WindowJob {

// Test seam: when set, every job's worker calls it before its work, so a test
// can hold a job open while it looks at the window. Empty to stop.
void SetWorkerGate(std::function<void()> gate);
void PassWorkerGate();

// Called on the window's thread as each job's work has ended, before its
// continuation runs: the one moment no write of the job is under way and the
// continuation has not written yet. Empty to stop.
void SetWorkEndedHook(std::function<void()> hook);
void WorkEnded();

// Starts work() on the thread pool; done(result) (or done() for void work)
// then runs on context's thread. When context is destroyed first, done does
// not run.
template <typename Work, typename Done> void Run(QObject *context, Work work, Done done)
{
    using Result = std::invoke_result_t<Work &>;
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, context,
        [watcher, done = std::move(done)]() mutable {
            watcher->deleteLater();
            WorkEnded();
            // Dropped when it returns, so what it holds (the
            // busy state) is let go at once.
            auto call = std::move(done);
            if constexpr (std::is_void_v<Result>)
                call();
            else
                call(watcher->future().takeResult());
        },
        // Qt may report a future's end twice; the result is
        // taken, and done run, once.
        Qt::SingleShotConnection);
    watcher->setFuture(QtConcurrent::run([work = std::move(work)]() mutable {
        PassWorkerGate();
        return work();
    }));
}

} // namespace WindowJob

// From the worker: runs call on context's (the window's) thread, in order.
template <typename Call> void OnWindowThread(QObject *context, Call call)
{
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

// From the worker: runs call on context's thread and hands its result back;
// the worker waits, the window does not.
template <typename Call> auto OnWindowThreadAndWait(QObject *context, Call call) -> decltype(call())
{
    decltype(call()) result{};
    QMetaObject::invokeMethod(
        context, [&result, &call] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
}
