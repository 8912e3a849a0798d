#pragma once

#include <QEventLoop>

#include <functional>

// Runs work on a thread of its own and returns when it has finished. The
// window keeps painting and handling events meanwhile; the caller disables
// every control that could start a second such run before calling.
// ExcludeUserInputEvents instead keeps clicks and keys queued until it returns.
void RunOffWindowThread(const std::function<void()> &work,
                        QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
