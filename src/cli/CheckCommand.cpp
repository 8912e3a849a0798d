/*
 * Implements the check subcommand: it loads the link settings from the options, requires exactly
 * one positional connection, and times one CheckScaleOnline call on it. The number goes to the
 * human stream and an offline message goes to stderr. Under --json, one document with a single
 * ScaleResult entry follows on stdout. The exit code depends only on the probe result, apart from
 * argument errors, which give 2.
 */
#include "cli/CheckCommand.h"

#include "cli/CliJson.h"
#include "cli/ScaleCliSettings.h"
#include "link/ScaleLink.h"
#include "scales/ScaleNumberProbe.h"
#include "scales/ScaleTexts.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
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
    // This text lists the JSON fields, so it has to match the object built in Run.
    return QStringLiteral(
               "Usage: lumora-cli check CONNECTION [--edition N] [--port-map COMn=DEV]...\n"
               "\n"
               "Asks the scale at CONNECTION (\"192.168.1.20:5001\" or \"COM3\") for its\n"
               "number, as \"Проверить связь\" does, and prints the number.\n"
               "\n"
               "Options:\n"
               "  --json               print one JSON document on standard output:\n"
               "                       {\"command\": \"check\", \"ok\", \"scales\": [{\n"
               "                       \"connection\", \"number\" (the scale's answer, null\n"
               "                       when offline), \"result\" (0 answered), \"message\",\n"
               "                       \"seconds\"}]}\n")
           + ScaleCliSettings::OptionsHelp()
           + QStringLiteral(
               "\nExit codes: 0 the scale answered, 1 it did not, 2 wrong arguments.\n");
}

QList<QCommandLineOption> CheckCommand::Options() const
{
    // The dispatcher hands this list to the parser, so an option left out here is rejected as
    // unknown before Run is reached.
    return QList<QCommandLineOption>{CliJson::Option()} + ScaleCliSettings::Options();
}

int CheckCommand::Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    ScaleCliSettings settings;
    QString error;
    // Settings load before the argument count is checked, so an option error is the one reported
    // when both are wrong.
    if (!settings.Load(parser, &error))
        return UsageError(err, error);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1)
        return UsageError(err, QStringLiteral("expected one CONNECTION"));
    const bool json = CliJson::Wanted(parser);
    ScaleLink link(settings.link);
    // CheckScaleOnline fills number; it is printed or put in the JSON only when result is 0.
    qint64 number = 0;
    QElapsedTimer clock;
    clock.start();
    const int result = CheckScaleOnline(link, args.first(), number);
    // Elapsed milliseconds as seconds: 1530 ms gives 1.53.
    const double seconds = double(clock.elapsed()) / 1000.0;
    // The offline line always goes to stderr, with or without --json.
    if (result != 0)
        err << args.first() << ": " << ScaleTexts::Offline() << "\n";
    else
        CliJson::HumanStream(json, out, err) << number << "\n";
    if (json)
        CliJson::Write(out, Name(), result == 0,
                       {{QStringLiteral("scales"),
                         QJsonArray{CliJson::ScaleResult(
                             args.first(), result == 0 ? QJsonValue(number) : QJsonValue(), result,
                             result == 0 ? QString() : ScaleTexts::Offline(), seconds)}}});
    return result == 0 ? kExitOk : kExitFailed;
}
