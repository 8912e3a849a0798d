#pragma once

#include <QRadioButton>
#include <QWidget>

// A radio button of the window by its name ("RadioKeys64",
// "RadioTradeIndication"): the window state the upload and the export pass on.
inline bool WindowRadioChecked(const QWidget &window, const char *name)
{
    const auto *radio = window.findChild<QRadioButton *>(QLatin1String(name));
    return radio && radio->isChecked();
}
