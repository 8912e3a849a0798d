#include "cli/CheckCommand.h"

#include "cli/ScaleCliSettings.h"
#include "link/ScaleLink.h"
#include "scales/ScaleNumberProbe.h"
#include "scales/ScaleTexts.h"

#include <QCommandLineParser>
#include <QTextStream>

QString CheckCommand::Name() const
{
    return QStringLiteral("check");
}

QString CheckCommand::Summary() const
{
    return QStringLiteral("check whether a scale answers and print its number");
}

QString CheckCommand::Help() const
{
    return QStringLiteral(
               "Usage: lumora-cli check CONNECTION [--edition N] [--port-map COMn=DEV]...\n"
               "\n"
               "Asks the scale at CONNECTION (\"192.168.1.20:5001\" or \"COM3\") for its\n"
               "number, as \"Проверить связь\" does, and prints the number.\n"
               "\n"
               "Options:\n")
           + ScaleCliSettings::OptionsHelp()
           + QStringLiteral(
               "\nExit codes: 0 the scale answered, 1 it did not, 2 wrong arguments.\n");
}

QList<QCommandLineOption> CheckCommand::Options() const
{
    return ScaleCliSettings::Options();
}

int CheckCommand::Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    ScaleCliSettings settings;
    QString error;
    if (!settings.Load(parser, &error))
        return UsageError(err, error);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1)
        return UsageError(err, QStringLiteral("expected one CONNECTION"));
    ScaleLink link(settings.link);
    qint64 number = 0;
    if (CheckScaleOnline(link, args.first(), number) != 0) {
        err << args.first() << ": " << ScaleTexts::Offline() << "\n";
        return kExitFailed;
    }
    out << number << "\n";
    return kExitOk;
}
