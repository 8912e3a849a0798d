#pragma once

#include "goods/CsvText.h"

#include <QByteArray>
#include <QString>

// The Windows-1251 bytes of a text the code page holds, as a till writes it.
inline QByteArray Cp1251(const QString &text)
{
    QByteArray bytes;
    qsizetype bad = -1;
    if (!CsvText::Encode(text, CsvEncoding::Windows1251, &bytes, &bad))
        qFatal("no Windows-1251 form");
    return bytes;
}
