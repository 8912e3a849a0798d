/*
 * Builds the scale images whose content does not come from the project: each starts the image when
 * it is empty, appends fixed records and returns 0.
 */
#include "upload/FixedImageBuilders.h"

#include "upload/ImageBuffer.h"

#include <cstdio>

int BuildEmptyImage(ImageBuffer &image)
{
    image.StartIfEmpty();
    return 0;
}

int BuildFixedImage07(ImageBuffer &image)
{
    image.StartIfEmpty();
    image.AppendU32(1);
    image.AppendU16(6);
    const quint8 body[6] = {0x1E, 0, 0, 0, 0, 0};
    image.AppendBytes(body, 6);
    return 0;
}

int BuildFixedImage08(ImageBuffer &image)
{
    image.StartIfEmpty();
    image.AppendU32(1);
    image.AppendU16(16);
    image.AppendFill(0, 16);
    return 0;
}

int BuildCatalogueImage(const QDateTime &localTime, ImageBuffer &image)
{
    image.StartIfEmpty();
    const int start = image.Count();
    image.AppendU32(1);
    const int lengthPos = image.Count();
    // The body length goes in as 0 and is patched at the end to the byte count after the 6-byte ID
    // and length header.
    image.AppendU16(0);
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    // The year is kept as its offset from 2000 in one byte.
    image.AppendByte(quint8(date.year() - 2000));
    image.AppendByte(quint8(date.month()));
    image.AppendByte(quint8(date.day()));
    image.AppendByte(quint8(time.hour()));
    image.AppendByte(quint8(time.minute()));
    image.AppendByte(quint8(time.second()));
    image.AppendFill('0', 36);
    image.AppendByte(4);
    for (int n = 1; n <= 10; ++n) {
        char name[16];
        // Gives "01PC0000000000" up to "10PC0000000000", 14 bytes each; the terminating zero that
        // snprintf writes is not copied.
        std::snprintf(name, sizeof name, "%.2dPC0000000000", n);
        image.AppendBytes(reinterpret_cast<const quint8 *>(name), 14);
    }
    image.PutU16(lengthPos, quint32(image.Count() - start - 6));
    return 0;
}
