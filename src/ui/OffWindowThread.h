#pragma once

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include <functional>

// Runs work on a thread of its own and returns when it has finished. The
// window keeps painting and handling events meanwhile; the caller disables
// every control that could start a second such run before calling.
// ExcludeUserInputEvents instead keeps clicks and keys queued until it returns.
void RunOffWindowThread(const std::function<void()> &work,
                        QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// From the worker: runs call on context's (the window's) thread, in order.
template <typename Call> void OnWindowThread(QObject *context, Call call)
{
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

// From the worker: runs call on context's (the window's) thread while the
// window waits in RunOffWindowThread, and hands its result back.
template <typename Call> auto OnWindowThreadAndWait(QObject *context, Call call) -> decltype(call())
{
    decltype(call()) result{};
    QMetaObject::invokeMethod(
        context, [&result, &call] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
}
