#pragma once

#include <QString>

#include <functional>

class PageContext;
class QObject;

// Before the goods go to the scales (an upload, a USB export): when goods the
// list shows hold characters the scales' language cannot show, asks whether
// to go on, with the count, the language and the first goods by PLU. The
// goods are read on a worker (the project file on a connection of its own);
// the question is asked on the window's thread, and then(goOn) runs there
// afterwards: true when there are none or the user goes on. The caller holds
// the busy state until then has run; then does not run when owner is gone.
void AskUnshownText(PageContext &context, QObject *owner, const QString &caption,
                    std::function<void(bool goOn)> then);
