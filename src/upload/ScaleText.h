#pragma once

#include <QString>

class ImageBuffer;
class ScaleCharTable;

// Goods texts go through a 2,048-unit conversion buffer: a longer text is cut
// there, and its written length is the cut length.
constexpr int kScaleTextBufferUnits = 2048;

int ScaleTextLength(const QString &text);

// Appends the text converted through the scale table, cut at the conversion buffer.
void AppendScaleText(ImageBuffer &image, const ScaleCharTable &table, const QString &text);

// Appends exactly `width` bytes: the text converted, cut to width, padded with spaces.
void AppendScaleField(ImageBuffer &image, const ScaleCharTable &table, const QString &text,
                      int width);
