#pragma once

#include <QLocale>
#include <QString>

// Number texts of the label fields.

// The net weight every preview shows: 2 kg as "2.000" with the locale's separator.
QString SampleWeightText(const QLocale &locale);
constexpr double kSampleWeight = 2.0;

// A price text read with its first "." or "," as the decimal separator, under
// the locale; 0 when it cannot be read.
double ReadPriceText(const QString &text, const QLocale &locale);

// Fixed notation with two decimals and the given separator.
QString TwoDecimals(double value, QChar separator);

// The first "." or "," of text, else the locale's separator.
QChar SeparatorOf(const QString &text, const QLocale &locale);

// The characters 0-9 of text in their order.
QString DigitsOf(const QString &text);
