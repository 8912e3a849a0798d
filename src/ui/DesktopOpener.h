#pragma once

#include <QList>
#include <QUrl>

// Hands a document or a web address to the desktop's default program. In
// the dialogs' test mode nothing is started: the request is recorded.
class DesktopOpener
{
public:
    // False when no program took it.
    static bool Open(const QUrl &url);

    static QList<QUrl> Opened();
    // Test seam: what Open answers in test mode (true until Reset).
    static void SetTestResult(bool opened);
    static void Reset();
};
