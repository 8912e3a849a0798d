#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>

// Runs work on a thread of its own and returns when it has finished. The
// window keeps painting and handling events meanwhile; the caller disables
// every control that could start a second such run before calling.
void RunOffWindowThread(const std::function<void()> &work);

// From the worker: runs call on context's (the window's) thread, in order.
template <typename Call>
void OnWindowThread(QObject *context, Call call)
{
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}
