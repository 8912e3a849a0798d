/*
 * Writes the scale images into the data folder, then copies the marker file and every image file
 * from there to each given medium root. A failure in the data folder stops the run before any
 * copy. Message then turns the result's status into a user message.
 */
#include "upload/UsbExport.h"

#include "app/FileWriting.h"
#include "upload/ScaleDataFiles.h"
#include "upload/ScaleImageId.h"

#include <QDir>

QStringList UsbExport::FileNames()
{
    // The marker comes first, then each image's file name in the order of kAllScaleImages.
    QStringList names{ScaleDataFiles::ProjectMarkerFileName()};
    for (ScaleImageId id : kAllScaleImages)
        names.append(ScaleImageFileName(id));
    return names;
}

UsbExportResult UsbExport::Run(const QString &dataFolder, const ScaleImages &images,
                               const QStringList &mediaRoots)
{
    UsbExportResult result;
    if (!ScaleDataFiles::Write(images, dataFolder, &result.failedPath)) {
        result.status = UsbExportResult::DataFolderFailed;
        return result;
    }
    const QDir folder(dataFolder);
    const QStringList names = FileNames();
    for (const QString &root : mediaRoots) {
        bool allCopied = true;
        // The copy is made before && allCopied is read, so after one failed file the remaining
        // files are still tried on that medium.
        for (const QString &name : names)
            allCopied =
                CopyFileSynced(folder.filePath(name), QDir(root).filePath(name)) && allCopied;
        (allCopied ? result.writtenMedia : result.failedMedia).append(root);
    }
    // One failed medium makes the status MediumFailed even when other media were written. With no
    // roots the files exist only in the data folder, and the status is NoMedium.
    if (!result.failedMedia.isEmpty())
        result.status = UsbExportResult::MediumFailed;
    else
        result.status = mediaRoots.isEmpty() ? UsbExportResult::NoMedium : UsbExportResult::Written;
    return result;
}

UserMessage UsbExport::Message(const UsbExportResult &result)
{
    const QString caption = QStringLiteral("Запись на USB-Flash");
    switch (result.status) {
    case UsbExportResult::Written:
        return {caption,
                QStringLiteral("Запись на USB-Flash произведена успешно. Отключите USB-Flash от "
                               "компьютера и вставьте в разъем весов."),
                false};
    case UsbExportResult::NoMedium:
        return {caption,
                QStringLiteral("USB-Flash не найдена. Подключите USB-Flash к компьютеру и "
                               "повторите попытку."),
                true};
    case UsbExportResult::DataFolderFailed:
        return {caption,
                QStringLiteral("Ошибка записи файла ")
                    + QDir::toNativeSeparators(result.failedPath),
                true};
    case UsbExportResult::MediumFailed:
        return {caption,
                QStringLiteral("Ошибка записи на USB-Flash ")
                    + result.failedMedia.join(QStringLiteral(", "))
                    + QStringLiteral(". Проверьте USB-Flash и повторите попытку."),
                true};
    }
    // Reached only by a status value outside the enum; the message it returns has no caption or
    // text.
    return {};
}
