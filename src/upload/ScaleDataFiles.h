#pragma once

#include <QString>

class ScaleImages;

// The files a flash drive takes to a scale: "scales.prj" (01 00 00 00,
// written only when the folder has none yet) and one ".dat" file per image,
// named after it, holding the image whole.
namespace ScaleDataFiles {

QString ProjectMarkerFileName(); // "scales.prj"

// Writes the marker and the ten image files into folder (created when
// missing), in the order 01, 05, 02, 03, 04, 06, 07, 08, 10, 32. On failure
// returns false with the path that could not be written in *failedPath.
bool Write(const ScaleImages &images, const QString &folder, QString *failedPath);

} // namespace ScaleDataFiles
