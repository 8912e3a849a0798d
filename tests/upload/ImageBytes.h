#pragma once

#include <QByteArray>
#include <QString>

// Expected bytes written as hex with blanks between groups; "'text'" inside
// stands for the ASCII bytes of text.
inline QByteArray Hex(const char *text)
{
    QByteArray out;
    const QByteArray s(text);
    QByteArray digits;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '\'') {
            const qsizetype end = s.indexOf('\'', i + 1);
            out += QByteArray::fromHex(digits);
            digits.clear();
            out += s.mid(i + 1, end - i - 1);
            i = end;
        } else if (s[i] != ' ') {
            digits += s[i];
        }
    }
    return out + QByteArray::fromHex(digits);
}

inline QByteArray Repeat(char byte, int count)
{
    return QByteArray(count, byte);
}
