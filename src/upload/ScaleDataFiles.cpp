/*
 * Writes a built ScaleImages set into a folder as files. The folder is created first, and the
 * marker file is added only when it is absent. Each image then goes to its own file through
 * WriteFileAtomically, stopping at the first failure.
 */
#include "upload/ScaleDataFiles.h"

#include "app/FileWriting.h"
#include "upload/ScaleImages.h"

#include <QDir>

namespace ScaleDataFiles {

QString ProjectMarkerFileName()
{
    return QStringLiteral("scales.prj");
}

bool Write(const ScaleImages &images, const QString &folder, QString *failedPath)
{
    const QDir dir(folder);
    // Stores the failing path when the caller asked for one and yields false, so each failure site
    // is a single return.
    auto fail = [&](const QString &path) {
        if (failedPath)
            *failedPath = path;
        return false;
    };
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(folder);

    const QString marker = dir.filePath(ProjectMarkerFileName());
    if (!QFileInfo::exists(marker)
        && !WriteFileAtomically(marker, QByteArray("\x01\x00\x00\x00", 4)))
        return fail(marker);

    // A failing image stops the loop, and the files written before it stay in the folder.
    for (ScaleImageId id :
         {ScaleImageId::Goods, ScaleImageId::GoodsIndex, ScaleImageId::Empty02,
          ScaleImageId::Empty03, ScaleImageId::Empty04, ScaleImageId::LabelFormats,
          ScaleImageId::Fixed07, ScaleImageId::Fixed08, ScaleImageId::TerminalSettings,
          ScaleImageId::Catalogue}) {
        const QString path = dir.filePath(ScaleImageFileName(id));
        if (!WriteFileAtomically(path, images.Image(id).Bytes()))
            return fail(path);
    }
    return true;
}

} // namespace ScaleDataFiles
