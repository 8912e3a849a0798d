#pragma once

#include "project/ShownGoods.h"
#include "upload/UploadCommands.h"

#include <QDateTime>
#include <QString>

#include <memory>

class ScaleImages;

// The scale data of the goods the list shows, for the upload and the USB
// export alike: every image and the parameter commands, built from the
// project file on a connection of the calling thread's own, so the window
// can run it on a worker and only show the outcome.
struct ShownGoodsScaleData
{
    struct Request
    {
        QString projectPath;
        ShownGoods shown;
        bool tradeIndication = false;
        bool keys64 = false;
        QDateTime buildTime;
    };

    // False with a text for the user when the project cannot be read or the
    // label formats do not fit; the images must not be used then.
    bool ok = false;
    QString error;
    std::shared_ptr<ScaleImages> images;
    UploadCommands commands;

    static ShownGoodsScaleData Build(const Request &request);
};
