#pragma once

#include <QByteArray>

class LabelCanvas;

// A black rectangle through the corners of the box (mm), with lines
// `penWidth` pixels wide (0 counts as 1) centred on the box edges.
void DrawFrame(LabelCanvas &canvas, int x, int y, int width, int height, int penWidth);

// A logo: rows of `bytesPerRow` bytes from the top of the box down, the top
// bit of a byte the leftmost pixel; a bit 0 is black, a bit 1 leaves the
// canvas as it is. A short last row draws the bytes it has.
void DrawBitImage(LabelCanvas &canvas, int x, int y, int bytesPerRow, int heightMm,
                  const QByteArray &bytes);
