#pragma once

#include <QString>

// One used scale as the upload reads it from the Scales table.
struct UploadTarget
{
    qint64 rowId = 0;
    QString name;
    QString connection;
};
