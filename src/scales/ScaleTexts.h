#pragma once

#include <QString>

// The scales page's own texts, shared by the page and the command line.
namespace ScaleTexts {

inline QString Online() { return QStringLiteral("В сети"); }
inline QString Offline() { return QStringLiteral("Не в сети"); }
inline QString Merging() { return QStringLiteral("..."); }
inline QString EthernetEntry() { return QStringLiteral("Ethernet..."); }
inline QString DefaultName(qint64 number) { return QStringLiteral("Весы-") + QString::number(number); }

} // namespace ScaleTexts
