#pragma once

#include <QDateTime>

class ImageBuffer;

// Images 02, 03 and 04: the name only.
int BuildEmptyImage(ImageBuffer &image);
// Image 07: one record, body 1E 00 00 00 00 00.
int BuildFixedImage07(ImageBuffer &image);
// Image 08: one record, sixteen 00 bytes.
int BuildFixedImage08(ImageBuffer &image);
// Image 32: the build time (local, taken once by the caller), 36 "0"
// characters, 04 and the names of images 01 to 10.
int BuildCatalogueImage(const QDateTime &localTime, ImageBuffer &image);
