// A font sheet as a damaged or foreign picture file: the first byte picks the
// Scale whose sheet it stands in for, the rest is the file. The other nine
// sheets are whole. Whatever loads is then drawn from, in every direction and
// alignment, with boxes that reach past the canvas.
#include "app/ScaleLanguage.h"
#include "labels/FontMetrics.h"
#include "labels/FontSheets.h"
#include "labels/LabelCanvas.h"
#include "labels/LabelText.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool condition)
{
    if (!condition)
        abort();
}

QTemporaryDir &Folder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lumora-fuzz-fonts-XXXXXX"));
    return dir;
}

// Every sheet whole: 256 cells of its font, each with a little ink.
QByteArray WholeSheet(int scale)
{
    const FontMetrics metrics = FontMetricsForScale(scale);
    QImage sheet(256 * metrics.cellWidth, metrics.cellHeight, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    for (int cell = 0; cell < 256; ++cell)
        sheet.setPixel(cell * metrics.cellWidth, metrics.cellHeight - 1, qRgb(0, 0, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    Require(buffer.open(QIODevice::WriteOnly) && sheet.save(&buffer, "BMP"));
    return bytes;
}

// Writes a sheet file with a new time: the sheets are decoded again only when
// a file's size or time changes.
void WriteSheet(int scale, const char *data, qint64 size)
{
    static qint64 stamp = 0;
    QFile file(Folder().filePath(FontMetricsForScale(scale).fileName));
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Require(file.write(data, size) == size);
    Require(file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000 + ++stamp),
                             QFileDevice::FileModificationTime));
}

void WriteWholeSheet(int scale)
{
    static QByteArray whole[11];
    if (whole[scale].isEmpty())
        whole[scale] = WholeSheet(scale);
    WriteSheet(scale, whole[scale].constData(), whole[scale].size());
}

QString AllLetters()
{
    QString text;
    for (char16_t c = 0x20; c < 0x7f; ++c)
        text += QChar(c);
    for (char16_t c = 0x410; c < 0x450; ++c)
        text += QChar(c);
    return text + QStringLiteral("|№«»|") + QString(1500, QLatin1Char('W'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool written = [] {
        for (int scale = 1; scale <= 10; ++scale)
            WriteWholeSheet(scale);
        return true;
    }();
    static FontSheets sheets;
    static const ScaleCharTable table = ScaleCharTable::ForLcid(0x419);
    static const QString text = AllLetters();
    Q_UNUSED(written);
    if (size == 0)
        return 0;

    const int scale = data[0] % 10 + 1;
    WriteSheet(scale, reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    LabelCanvas canvas;
    QString error;
    const bool loaded =
        InitLabelCanvas(canvas, LabelCanvas::kWidth, 320, sheets, Folder().path(), table, &error);
    Require(loaded == error.isEmpty());
    Require(canvas.Width() == LabelCanvas::kWidth && canvas.Height() == 320);
    // The next input starts from whole sheets again.
    WriteWholeSheet(scale);
    if (!loaded)
        return 0;
    const TextBox boxes[] = {{0, 0, 54, 40}, {50, 30, 5, 20}, {-3, -3, 70, 60}};
    for (const TextBox &box : boxes) {
        for (int direction = 0; direction < 2; ++direction) {
            for (int alignment = 0; alignment < 3; ++alignment) {
                TextStyle style;
                style.scale = scale;
                style.direction = direction;
                style.alignment = alignment;
                style.wrap = alignment == 1;
                style.placeholder = direction == 1;
                DrawTextBox(canvas, box, text, style);
            }
        }
    }
    Require(canvas.Width() == LabelCanvas::kWidth && canvas.Height() == 320);
    return 0;
}
