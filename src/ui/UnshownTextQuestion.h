#pragma once

#include <QString>

class PageContext;

// Before the goods go to the scales (an upload, a USB export): when goods the
// list shows hold characters the scales' language cannot show, asks whether
// to go on, with the count, the language and the first goods by PLU. True
// when there are none or the user goes on.
bool ConfirmUnshownText(PageContext &context, const QString &caption);
