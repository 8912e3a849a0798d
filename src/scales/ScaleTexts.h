#pragma once

#include <QString>

// The scales page's own texts, shared by the page and the command line.
namespace ScaleTexts {

inline QString Online()
{
    return QStringLiteral("В сети");
}
inline QString Offline()
{
    return QStringLiteral("Не в сети");
}
inline QString Merging()
{
    return QStringLiteral("...");
}
inline QString EthernetEntry()
{
    return QStringLiteral("Ethernet...");
}
inline QString DefaultName(qint64 number)
{
    return QStringLiteral("Весы-") + QString::number(number);
}

// Status line texts of a search.
inline QString ScanningSubnet(const QString &broadcast)
{
    return QStringLiteral("   Сканирование подсети ") + broadcast;
}
inline QString ScanningPort(int portNo)
{
    return QStringLiteral("   Сканирование порта COM") + QString::number(portNo);
}
inline QString NetworkSearchImpossible(const QString &reason)
{
    return QStringLiteral("   Поиск весов в сети невозможен: ") + reason;
}
inline QString NoScalesFound()
{
    return QStringLiteral("Весы не найдены");
}

} // namespace ScaleTexts
