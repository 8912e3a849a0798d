#pragma once

#include "labels/LabelValueSources.h"

// The n-th character from the right end of text; "0" when text is shorter
// than n or n is outside 1..9.
QChar DigitFromRight(const QString &text, int n);

// The digits a barcode layout ("P2P1T5T4T3T2T1W5W4W3W2W1K1") yields for the
// template's prefix and the value sources, without the check digit.
QString BuildBarcodeDigits(const QString &layout, qint64 prefix, const LabelValueSources &sources);
