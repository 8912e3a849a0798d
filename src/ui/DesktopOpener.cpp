/*
 * Opens URLs with the desktop's default handler. In dialog test mode it instead records them and
 * answers with a settable result, both kept in function-local statics.
 */
#include "ui/DesktopOpener.h"

#include "ui/Dialogs.h"

#include <QDesktopServices>

namespace {
QList<QUrl> &Recorded()
{
    static QList<QUrl> urls;
    return urls;
}
bool &TestResult()
{
    static bool opened = true;
    return opened;
}
} // namespace

bool DesktopOpener::Open(const QUrl &url)
{
    if (Dialogs::TestMode()) {
        Recorded().append(url);
        return TestResult();
    }
    return QDesktopServices::openUrl(url);
}

QList<QUrl> DesktopOpener::Opened()
{
    return Recorded();
}

void DesktopOpener::SetTestResult(bool opened)
{
    TestResult() = opened;
}

// Restores the default answer true as well as emptying the record.
void DesktopOpener::Reset()
{
    Recorded().clear();
    TestResult() = true;
}
