#pragma once

#include <QChar>
#include <QString>

#include <optional>

// Rules of a good's price text. Prices are stored as text with the user's
// locale decimal separator and exactly two decimals ("12,50" under a comma
// locale), at most 999999 and 99 hundredths.

// The decimal separator of the user's locale.
QChar LocaleDecimalSeparator();

// The price box text made ready for storage: an empty text counts as "0", the
// first "." or "," becomes `separator`, the decimals are padded or cut to two.
// Empty when the result is not a price of 0 to 999999,99.
std::optional<QString> NormalizePriceText(const QString &boxText,
                                          QChar separator = LocaleDecimalSeparator());

// Typing into the price box: the character to put in for `typed` (a point or
// comma becomes `separator`), or nothing when the key is dropped. '\b' is
// Backspace. `boxText` is the text before the key.
std::optional<QChar> AcceptPriceKey(const QString &boxText, QChar typed,
                                    QChar separator = LocaleDecimalSeparator());

// A price text with a third decimal loses its last character again, so the box
// never shows more than two decimals. Text without a separator is kept.
QString CutPriceDecimals(const QString &text);
