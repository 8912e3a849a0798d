/*
 * Appends goods texts to an image through the scale character table. A text goes either at its own
 * length, capped at the 2,048-unit conversion buffer, or as a fixed-width field padded with
 * spaces.
 */
#include "upload/ScaleText.h"

#include "app/ScaleLanguage.h"
#include "upload/ImageBuffer.h"

#include <algorithm>
#include <array>

int ScaleTextLength(const QString &text)
{
    return int(std::min<qsizetype>(text.size(), kScaleTextBufferUnits));
}

void AppendScaleText(ImageBuffer &image, const ScaleCharTable &table, const QString &text)
{
    const int length = ScaleTextLength(text);
    uint8_t *bytes = image.AppendSpace(length);
    // When AppendSpace yields no pointer, nothing is encoded and the text is dropped.
    if (!bytes)
        return;
    // Only a text over the cap is copied with left(); a shorter one is encoded as it is.
    if (length == text.size())
        EncodeScaleText(table, text, bytes);
    else
        EncodeScaleText(table, text.left(length), bytes);
}

void AppendScaleField(ImageBuffer &image, const ScaleCharTable &table, const QString &text,
                      int width)
{
    // width must not exceed kScaleTextBufferUnits, the size of this work buffer. Example: "ABC" at
    // width 5 encodes three bytes and pads two spaces.
    std::array<uint8_t, kScaleTextBufferUnits> work;
    const int length = int(std::min<qsizetype>(text.size(), width));
    if (length == text.size())
        EncodeScaleText(table, text, work.data());
    else
        EncodeScaleText(table, text.left(length), work.data());
    std::fill(work.begin() + length, work.begin() + width, uint8_t(' '));
    image.AppendBytes(work.data(), width);
}
