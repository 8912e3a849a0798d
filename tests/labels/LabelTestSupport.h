#pragma once

#include <QDir>
#include <QImage>
#include <QString>

// The font sheets the build writes beside the programs.
inline QString BuiltLanguageFolder(const QString &lcid = QStringLiteral("419"))
{
    return QDir(qEnvironmentVariable("LUMORA_BUILD_DIR"))
        .filePath(QStringLiteral("Languages/%1/").arg(lcid));
}

// A sheet as the test reads it: the file's pixels, or with every pixel that
// is not pure white made black.
inline QImage ReadSheet(const QString &folder, const QString &file, bool colour)
{
    QImage image = QImage(QDir(folder).filePath(file)).convertToFormat(QImage::Format_RGB32);
    if (colour || image.isNull())
        return image;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

inline QImage WhiteCanvas(int width, int height)
{
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    return canvas;
}

// ANDs one glyph cell onto canvas with its top-left corner at (left, top);
// turned: rotated a quarter turn counter-clockwise first. Pixels off the
// canvas are dropped.
inline void PutGlyph(QImage &canvas, const QImage &sheet, int code, int cellWidth, int cellHeight,
                     int left, int top, bool turned = false)
{
    for (int r = 0; r < cellHeight; ++r) {
        for (int c = 0; c < cellWidth; ++c) {
            const QRgb ink = sheet.pixel(code * cellWidth + c, r);
            const int x = turned ? left + r : left + c;
            const int y = turned ? top + cellWidth - 1 - c : top + r;
            if (x >= 0 && y >= 0 && x < canvas.width() && y < canvas.height())
                canvas.setPixel(x, y, canvas.pixel(x, y) & ink);
        }
    }
}

// Pixels of canvas that are not white, outside rect.
inline int InkOutside(const QImage &canvas, const QRect &rect)
{
    int count = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (!rect.contains(x, y) && canvas.pixel(x, y) != qRgb(255, 255, 255))
                ++count;
    return count;
}
