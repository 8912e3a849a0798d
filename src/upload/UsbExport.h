#pragma once

#include "upload/UserMessage.h"

#include <QString>
#include <QStringList>

struct UsbExportResult
{
    enum Status { Written, NoMedium, DataFolderFailed, MediumFailed };
    Status status = NoMedium;
    QString failedPath;       // DataFolderFailed: the file that could not be written
    QStringList writtenMedia; // media that received every file
    QStringList failedMedia;  // MediumFailed: media where a copy failed
};

class ScaleImages;

// Writes the scale data files into the data folder and copies them to the
// root of every removable medium given.
class UsbExport
{
public:
    static UsbExportResult Run(const QString &dataFolder, const ScaleImages &images,
                               const QStringList &mediaRoots);

    static UserMessage Message(const UsbExportResult &result);

    // "scales.prj", then the data files in the order they are copied.
    static QStringList FileNames();
};
