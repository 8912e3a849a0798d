/*
 * Maps an edition number to the names of stored resource images and writes those images to disk. A
 * name gets its resource path only when one of the two name lists holds it; StoredImageData reads
 * that resource, and WriteStoredImage writes the bytes out through WriteFileAtomically.
 */
#include "project/ProjectImages.h"

#include "app/FileWriting.h"

#include <QFile>

QString EmptyProjectImageName(int edition)
{
    // Any number other than 0 and 1, negatives included, selects the last image.
    switch (edition) {
    case 0:
        return QStringLiteral("Base");
    case 1:
        return QStringLiteral("BasePlus");
    default:
        return QStringLiteral("DevaDaruDudozev");
    }
}

QString DemoProjectImageName(int edition)
{
    switch (edition) {
    case 0:
        return QStringLiteral("DemoBase");
    case 1:
        return QStringLiteral("DemoBasePlus");
    default:
        return QStringLiteral("DemoDevaDaruDudozev");
    }
}

QStringList ProjectImageNames()
{
    return {QStringLiteral("Base"),
            QStringLiteral("BasePlus"),
            QStringLiteral("DevaDaruDudozev"),
            QStringLiteral("DemoBase"),
            QStringLiteral("DemoBasePlus"),
            QStringLiteral("DemoDevaDaruDudozev")};
}

QStringList EditorImageNames()
{
    return {QStringLiteral("LabelBaseRu"),     QStringLiteral("LabelBaseEn"),
            QStringLiteral("LabelDataRu"),     QStringLiteral("LabelDataEn"),
            QStringLiteral("LabelDemoBaseRu"), QStringLiteral("LabelDemoBaseEn"),
            QStringLiteral("LabelDemoDataRu"), QStringLiteral("LabelDemoDataEn")};
}

QString StoredImageResource(const QString &imageName)
{
    QString extension;
    // The extension follows which list holds the name. "Base" gives ":/images/Base.mdb",
    // "LabelDemoDataEn" gives ".dat", and "LabelBaseRu" gives ".sdb".
    if (ProjectImageNames().contains(imageName))
        extension = QStringLiteral(".mdb");
    else if (EditorImageNames().contains(imageName))
        extension = imageName.contains(QStringLiteral("Data")) ? QStringLiteral(".dat")
                                                               : QStringLiteral(".sdb");
    else
        return {};
    return QStringLiteral(":/images/") + imageName + extension;
}

QByteArray StoredImageData(const QString &imageName)
{
    const QString resource = StoredImageResource(imageName);
    // An unknown name never touches the resource system.
    if (resource.isEmpty())
        return {};
    QFile file(resource);
    // An unreadable resource returns empty, the same as an unknown name.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool WriteStoredImage(const QString &imageName, const QString &path, QString *error)
{
    const QByteArray data = StoredImageData(imageName);
    // Empty covers an unknown name, an unreadable resource and an empty resource alike, so no
    // zero-byte file is ever written over the target.
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("no stored image named ") + imageName;
        return false;
    }
    return WriteFileAtomically(path, data, error);
}
