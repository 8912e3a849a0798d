/*
 * Draws an EAN-13 symbol. The 12 given digits get a check digit, and each digit's seven modules
 * are laid down as pairs of black pixel columns. Guard columns run the full height, and the 13
 * readable digits are ANDed under the data bars from a font sheet. Ean13Picture builds the picture
 * on a canvas of its own. DrawEan13 takes the Scale 4 sheet from the target canvas, may turn the
 * picture, and ANDs it in at the element's position.
 */
#include "labels/Ean13Symbol.h"

#include "labels/FontSheets.h"
#include "labels/LabelCanvas.h"

#include <array>

namespace {
// Seven modules per digit, the first module in the top bit.
const std::array<quint8, 10> kOddL = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
const std::array<quint8, 10> kEvenG = {0x27, 0x33, 0x1B, 0x21, 0x1D, 0x39, 0x05, 0x11, 0x09, 0x17};
// Parity of the left six digits by the first digit: bit set = even (G).
const std::array<quint8, 10> kParity = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};

constexpr int kSymbolWidth = 204;
constexpr int kLeftStart = 20;
constexpr int kRightStart = 114;
const std::array<int, 12> kGuardColumns = {14, 15, 18, 19, 106, 107, 110, 111, 198, 199, 202, 203};
const std::array<int, 13> kDigitColumns = {1, 22, 36, 50, 64, 78, 92, 114, 128, 142, 156, 170, 184};

bool TwelveDigits(const QString &digits)
{
    if (digits.size() != 12)
        return false;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The row loop stops at lastRow or at the picture's bottom, whichever comes first; column is not
// range-checked, so callers keep it inside 0..203.
void DarkColumn(QImage &picture, int column, int lastRow)
{
    for (int row = 0; row <= lastRow && row < picture.height(); ++row)
        reinterpret_cast<QRgb *>(picture.scanLine(row))[column] = qRgb(0, 0, 0);
}

// The seven modules of digit `index` (0-based among the 12 after the first).
quint8 Modules(const std::array<int, 13> &digits, int index)
{
    const int d = digits[size_t(index + 1)];
    // Right-half digits use the bitwise complement of the L pattern, masked back to seven modules.
    if (index >= 6)
        return quint8(~kOddL[size_t(d)] & 0x7F);
    // Only the six left digits read parity: index 0 tests bit 5 of the first digit's mask and
    // index 5 tests bit 0; a set bit picks the G table.
    const bool even = (kParity[size_t(digits[0])] >> (5 - index)) & 1;
    return even ? kEvenG[size_t(d)] : kOddL[size_t(d)];
}
} // namespace

int Ean13CheckDigit(const QString &digits)
{
    if (!TwelveDigits(digits))
        return -1;
    int odd = 0;
    int even = 0;
    for (int i = 0; i < 12; ++i)
        (i % 2 == 0 ? odd : even) += digits.at(i).digitValue();
    // Example: "123456789012" gives odd 1+3+5+7+9+1 = 26 and even 2+4+6+8+0+2 = 22; 26 + 66 = 92,
    // so the check digit is (10 - 2) % 10 = 8.
    return (10 - (odd + 3 * even) % 10) % 10;
}

QImage Ean13Picture(const QString &digits, int heightMm, const FontSheet &digitSheet)
{
    const int check = Ean13CheckDigit(digits);
    if (check < 0 || heightMm <= 0)
        return {};
    std::array<int, 13> all{};
    for (int i = 0; i < 12; ++i)
        all[size_t(i)] = digits.at(i).digitValue();
    all[12] = check;

    const int height = LabelCanvas::kPixelsPerMm * heightMm;
    QImage picture(kSymbolWidth, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int index = 0; index < 12; ++index) {
        const quint8 modules = Modules(all, index);
        const int start = (index < 6 ? kLeftStart : kRightStart) + 14 * (index % 6);
        for (int m = 0; m < 7; ++m) {
            if ((modules >> (6 - m)) & 1) {
                // Data bars stop 24 rows above the bottom to leave room for the digits at height -
                // 22; with heightMm 10 the picture is 80 rows and the bars cover rows 0..55.
                DarkColumn(picture, start + 2 * m, height - 25);
                DarkColumn(picture, start + 2 * m + 1, height - 25);
            }
        }
    }
    for (int column : kGuardColumns)
        DarkColumn(picture, column, height - 1);

    // The black-and-white copy is RGB32, which AndImage needs; the glyph of digit d sits in the
    // cell at x = ('0' + d) * cellWidth.
    const QImage &cells = digitSheet.Copy(false);
    const int cw = digitSheet.Metrics().cellWidth;
    const int ch = digitSheet.Metrics().cellHeight;
    LabelCanvas symbol(kSymbolWidth, height, nullptr, nullptr);
    symbol.AndImage(picture, picture.rect(), QPoint(0, 0));
    for (int i = 0; i < 13; ++i)
        symbol.AndImage(cells, QRect(('0' + all[size_t(i)]) * cw, 0, cw, ch),
                        QPoint(kDigitColumns[size_t(i)], height - 22));
    return symbol.Image();
}

void DrawEan13(LabelCanvas &canvas, int x, int y, int heightMm, const QString &digits,
               int direction)
{
    const FontSheet *sheet = canvas.Sheets() ? canvas.Sheets()->ForScale(4) : nullptr;
    if (!sheet)
        return;
    QImage picture = Ean13Picture(digits, heightMm, *sheet);
    if (picture.isNull())
        return;
    if (direction == 1)
        picture = picture.transformed(QTransform().rotate(-90));
    const int px = LabelCanvas::kPixelsPerMm;
    // y counts up from the canvas bottom in mm: with canvas height 240, y 5 and an 80-row picture,
    // the top lands at row 240 - 40 - 80 = 120.
    canvas.AndImage(picture, picture.rect(),
                    QPoint(px * x, canvas.Height() - px * y - picture.height()));
}
