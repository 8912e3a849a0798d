#pragma once

#include "upload/UnshownText.h"

#include <QCommandLineOption>
#include <QString>

#include <cstdint>

class QCommandLineParser;
class QTextStream;

// The scale-data commands' look at the goods before they write or send
// anything: goods with characters the scales' language cannot show are
// reported on standard error; with "--strict" they end the run.
namespace UnshownTextCheck {

QCommandLineOption StrictOption();
bool Strict(const QCommandLineParser &parser);
// The "--strict" lines of a command's Help(), the text from that column on.
QString StrictHelp(int column);

// Warns "lumora-cli COMMAND: N goods hold ..." when found.goods > 0. True
// when the command may go on: nothing found, or not strict.
bool Report(const UnshownText &found, uint32_t lcid, bool strict, const QString &command,
            QTextStream &err);
// What a strict run that stopped says of itself.
QString StrictRefusal();

} // namespace UnshownTextCheck
