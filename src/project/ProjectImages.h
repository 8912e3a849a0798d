#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The stored images a project is made from, carried as resources and written
// out unchanged. Editions are numbered as in the System row "Software":
// 0 plain, 1 with the label editor, 2 with the label editor and direct upload.

// "Base", "BasePlus" or "DevaDaruDudozev" (any other number: the last).
QString EmptyProjectImageName(int edition);
// "DemoBase", "DemoBasePlus" or "DemoDevaDaruDudozev".
QString DemoProjectImageName(int edition);

// The six project database images.
QStringList ProjectImageNames();

// The eight label-editor files of the editions with the label editor: the
// label databases "LabelBaseRu", "LabelBaseEn" (".sdb", SQLite) and
// label-format files "LabelDataRu", "LabelDataEn" (".dat") of an empty
// project, and "LabelDemoBaseRu" ... "LabelDemoDataEn" of the demonstration.
QStringList EditorImageNames();

// Resource path of a stored image (database or label-editor file) by its
// name, e.g. ":/images/Base.mdb" or ":/images/LabelDataRu.dat"; empty for an
// unknown name.
QString StoredImageResource(const QString &imageName);

// Bytes of a stored image; empty for an unknown name.
QByteArray StoredImageData(const QString &imageName);

// Writes the image byte for byte to path, replacing a file of that name.
// On failure returns false and, when error is given, the reason.
bool WriteStoredImage(const QString &imageName, const QString &path, QString *error = nullptr);
