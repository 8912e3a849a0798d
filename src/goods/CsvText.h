#pragma once

#include "goods/CsvEncoding.h"

#include <QByteArray>
#include <QString>

// The bytes of CSV text in UTF-8 or Windows-1251, both ways. Nothing is ever
// replaced: a byte without a character, or a character without a byte, is
// reported so the caller can name its cell.
namespace CsvText {

// The offset of the first byte that is no character of the encoding, or -1.
// (Windows-1251 leaves one byte, 0x98, without a character.)
qsizetype FirstBadByte(const char *data, qsizetype size, CsvEncoding encoding);

// Bytes already checked with FirstBadByte.
QString Decode(const char *data, qsizetype size, CsvEncoding encoding);
// The same written at out, which has room for size units; returns the end of
// what was written.
QChar *DecodeTo(const char *data, qsizetype size, CsvEncoding encoding, QChar *out);

// Appends text to out; false with the index in text of the first character
// the encoding has no byte for (Windows-1251 only).
bool Encode(const QString &text, CsvEncoding encoding, QByteArray *out, qsizetype *badIndex);

} // namespace CsvText
