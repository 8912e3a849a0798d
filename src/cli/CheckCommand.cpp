#include "cli/CheckCommand.h"

#include "cli/ScaleCliSettings.h"
#include "link/ScaleLink.h"
#include "scales/ScaleNumberProbe.h"
#include "scales/ScaleTexts.h"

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
    return QStringLiteral("Usage: lumora-cli check CONNECTION [--edition N] [--port-map COMn=DEV]...\n"
                          "\n"
                          "Asks the scale at CONNECTION (\"192.168.1.20:5001\" or \"COM3\") for its\n"
                          "number, as \"Проверить связь\" does, and prints the number.\n"
                          "\n"
                          "Options:\n")
           + ScaleCliSettings::OptionsHelp()
           + QStringLiteral("\nExit codes: 0 the scale answered, 1 it did not, 2 wrong arguments.\n");
}

int CheckCommand::Run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList args = arguments;
    ScaleCliSettings settings;
    QString error;
    if (!settings.Load(args, &error) || args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        err << "lumora-cli check: " << (error.isEmpty() ? QStringLiteral("expected one CONNECTION") : error)
            << "\nTry 'lumora-cli check --help'.\n";
        return kExitUsage;
    }
    ScaleLink link(settings.link);
    qint64 number = 0;
    if (CheckScaleOnline(link, args.first(), number) != 0) {
        err << args.first() << ": " << ScaleTexts::Offline() << "\n";
        return kExitFailed;
    }
    out << number << "\n";
    return kExitOk;
}
