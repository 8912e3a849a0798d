#pragma once

#include "app/Log.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

// The lines of the diagnostic log without their "hh:mm:ss " stamps; an empty
// list element marks a line whose stamp was missing.
inline QStringList LogLines(const QString &path)
{
    QFile file(path);
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d "));
    for (const QString &line :
         QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        lines << (stamp.match(line).hasMatch() ? line.mid(9) : QString());
    return lines;
}

// A test image whose bytes differ from block to block.
inline QByteArray TestImage(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = static_cast<char>((i * 31 + i / 1024) & 0xFF);
    return image;
}

// The 20-byte operating-mode command.
inline QByteArray ModeCommand(int mode)
{
    return QByteArray(1, char(0xA8)) + QByteArray(1, char(mode)) + QByteArray(18, ' ');
}
