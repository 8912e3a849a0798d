/*
 * Provides the --strict option shared by the scale-data commands. It turns a count of goods
 * holding unshowable characters into a warning on standard error, plus a refusal line under
 * --strict.
 */
#include "cli/UnshownTextCheck.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {
const QString kStrict = QStringLiteral("strict");
}

QCommandLineOption UnshownTextCheck::StrictOption()
{
    return QCommandLineOption(kStrict);
}

bool UnshownTextCheck::Strict(const QCommandLineParser &parser)
{
    return parser.isSet(kStrict);
}

// Pads "  --strict" to column characters and indents each further line by as many spaces, so the
// text lines up with the other options in a Help(). With 17, every line's text starts at the
// eighteenth character.
QString UnshownTextCheck::StrictHelp(int column)
{
    const QStringList lines{
        QStringLiteral("stop with exit code 1 before anything is written or sent"),
        QStringLiteral("when goods the scale files take hold characters the"),
        QStringLiteral("scales' language cannot show (without it they are only"),
        QStringLiteral("reported on standard error)")};
    QString help = QStringLiteral("  --strict").leftJustified(column);
    for (int i = 0; i < lines.size(); ++i)
        help += (i == 0 ? QString() : QString(column, QLatin1Char(' '))) + lines.at(i)
                + QLatin1Char('\n');
    return help;
}

bool UnshownTextCheck::Report(const UnshownText &found, uint32_t lcid, bool strict,
                              const QString &command, QTextStream &err)
{
    if (found.goods == 0)
        return true;
    err << "lumora-cli " << command << ": " << UnshownTextWarning(found, lcid) << '\n';
    if (strict)
        err << "lumora-cli " << command << ": " << StrictRefusal() << '\n';
    // False only when something was found under --strict, which tells the caller to stop.
    return !strict;
}

QString UnshownTextCheck::StrictRefusal()
{
    return QStringLiteral("--strict: nothing was written or sent");
}
