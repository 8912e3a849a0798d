#include "ui/DesktopOpener.h"

#include "ui/Dialogs.h"

#include <QDesktopServices>

namespace {
QList<QUrl> &Recorded()
{
    static QList<QUrl> urls;
    return urls;
}
} // namespace

bool DesktopOpener::Open(const QUrl &url)
{
    if (Dialogs::TestMode()) {
        Recorded().append(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

QList<QUrl> DesktopOpener::Opened()
{
    return Recorded();
}

void DesktopOpener::Reset()
{
    Recorded().clear();
}
