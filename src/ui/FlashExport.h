#pragma once

#include "ui/BusyState.h"

#include <QString>

#include <memory>

class PageContext;

// "Записать на USB-Flash": the scale data files into the data folder and onto
// every mounted removable medium.
class FlashExport
{
public:
    static void ButtonFlashClick(PageContext &context);

    // Test seam: the mount table and the sysfs block folder to look in.
    static void SetMediaSource(const QString &mountInfoPath, const QString &sysBlockRoot);

private:
    // After the questions: the data built and written on a worker.
    static void Export(PageContext &context, std::shared_ptr<BusyState::Hold> busy);
};
