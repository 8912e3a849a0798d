/*
 * Reads one font sheet image and checks that it is wide and tall enough for 256 cells. It then
 * keeps an RGB32 colour copy and a second copy thresholded to black and white.
 */
#include "labels/FontSheet.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

bool FontSheet::Load(const QString &path, const FontMetrics &metrics, FontSheet &sheet,
                     QString *error)
{
    // error is written without a null check on every failure, and sheet is left untouched until
    // all checks have passed.
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("Файл \"%1\" не найден.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
        *error = QStringLiteral("Ошибка чтения файла \"%1\": %2")
                     .arg(QDir::toNativeSeparators(path), reader.errorString());
        return false;
    }
    // Example: the 12 x 20 font needs an image of at least 3072 x 20 pixels.
    if (image.width() < 256 * metrics.cellWidth || image.height() < metrics.cellHeight) {
        *error = QStringLiteral("Файл \"%1\" повреждён: в нём меньше 256 знаков %2 x %3.")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(metrics.cellWidth)
                     .arg(metrics.cellHeight);
        return false;
    }
    sheet.m_metrics = metrics;
    sheet.m_colour = image.convertToFormat(QImage::Format_RGB32);
    sheet.m_blackAndWhite = sheet.m_colour.copy();
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < sheet.m_blackAndWhite.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(sheet.m_blackAndWhite.scanLine(y));
        for (int x = 0; x < sheet.m_blackAndWhite.width(); ++x)
            line[x] = line[x] == white ? white : qRgb(0, 0, 0);
    }
    return true;
}
