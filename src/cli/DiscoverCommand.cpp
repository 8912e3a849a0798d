/*
 * Runs the scale search of the discover command without a window. It loads the shared scale
 * settings and then runs a TScalesThread search synchronously, spinning a local QEventLoop until
 * SearchFinished quits it. Meanwhile each non-empty search status is copied to the error stream.
 * It then prints every found scale as a tab-separated line, or collects them into one JSON
 * document. Only the worker's network error decides the exit code: finding no scale still counts
 * as a search that ran.
 */
#include "cli/DiscoverCommand.h"

#include "cli/CliJson.h"
#include "cli/ScaleCliSettings.h"
#include "scales/ComPorts.h"
#include "scales/LocalIp.h"
#include "scales/ScaleTexts.h"
#include "scales/TScalesThread.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QTextStream>

namespace {
// The scale's number as JSON: a number when it reads as one, else its text.
QJsonValue NumberValue(const QString &text)
{
    // toLongLong decides the JSON type. "0042" becomes the number 42 and loses its leading zeros,
    // while "A12" fails the conversion and stays a string.
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? QJsonValue(number) : QJsonValue(text);
}
} // namespace

QString DiscoverCommand::Name() const
{
    return QStringLiteral("discover");
}

QString DiscoverCommand::Summary() const
{
    return QStringLiteral("find the scales on the local networks and COM ports");
}

QString DiscoverCommand::Help() const
{
    return QStringLiteral(
               "Usage: lumora-cli discover [--no-serial] [--edition N] [--port-map COMn=DEV]...\n"
               "\n"
               "Searches as \"Найти\" does: a UDP broadcast to port 5001 on every local\n"
               "IPv4 network (2 seconds each), then a probe on every COM port that opens.\n"
               "Prints each answer as the connection string and the scale's number,\n"
               "separated by a tab, in the order found (a scale seen on two networks is\n"
               "printed twice), or \"Весы не найдены\". The search's progress goes to\n"
               "standard error.\n"
               "\n"
               "The broadcast reaches every network of this machine: to try it against\n"
               "scalesim, run both inside a network namespace (see README).\n"
               "\n"
               "Options:\n"
               "  --no-serial          probe no COM port\n"
               "  --json               print one JSON document on standard output instead\n"
               "                       of the lines above: {\"command\": \"discover\", \"ok\",\n"
               "                       \"scales\": [{\"connection\", \"number\"}, ...]} (and\n"
               "                       \"error\" when the networks could not be searched)\n")
           + ScaleCliSettings::OptionsHelp()
           + QStringLiteral("\nExit codes: 0 the search ran, 1 the networks could not be searched\n"
                            "(for example UDP port 5001 is taken), 2 wrong arguments.\n");
}

QList<QCommandLineOption> DiscoverCommand::Options() const
{
    return QList<QCommandLineOption>{QCommandLineOption(QStringLiteral("no-serial")),
                                     CliJson::Option()}
           + ScaleCliSettings::Options();
}

int DiscoverCommand::Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    const bool noSerial = parser.isSet(QStringLiteral("no-serial"));
    ScaleCliSettings settings;
    QString error;
    // A settings fault counts as an argument fault, reported through UsageError just like a stray
    // positional argument below.
    if (!settings.Load(parser, &error))
        return UsageError(err, error);
    if (!parser.positionalArguments().isEmpty())
        return UsageError(err, QStringLiteral("unexpected argument ")
                                   + parser.positionalArguments().first());

    // With --no-serial the empty list makes the search probe no COM port. Otherwise the ports come
    // from the configured port map, the same map handed to the worker's discovery seams, so a
    // listed number and the device the worker probes agree.
    const QList<int> comPorts = noSerial ? QList<int>() : ListComPorts(settings.link.serialPorts);
    TScalesThread worker(DiscoverySeams::System(settings.link.serialPorts), GetLocalIp);
    QEventLoop loop;
    // The loop is the connection's context, so this slot lives only as long as the loop does.
    // Empty statuses are skipped and the others are trimmed and written one per line, keeping
    // standard output free for the results.
    QObject::connect(&worker, &TScalesThread::SearchStatusChanged, &loop,
                     [&err](const QString &status) {
                         if (!status.isEmpty())
                             err << status.trimmed() << Qt::endl;
                     });
    // exec below blocks this thread and delivers the worker's signals until SearchFinished quits
    // the loop; the results are read only after that.
    QObject::connect(&worker, &TScalesThread::SearchFinished, &loop, &QEventLoop::quit);
    worker.RequestSearch(comPorts);
    loop.exec();

    // The human lines go to the stream HumanStream picks for the mode, so with --json they do not
    // mix into the JSON document on standard output.
    const bool json = CliJson::Wanted(parser);
    QTextStream &human = CliJson::HumanStream(json, out, err);
    const QVector<FoundScale> found = worker.Results();
    QJsonArray scales;
    // Each scale is written to both outputs in the worker's order, with duplicates kept; a scale
    // answering on two networks yields two entries.
    for (const FoundScale &scale : found) {
        human << scale.connection << '\t' << scale.number << '\n';
        scales.append(QJsonObject{{QStringLiteral("connection"), scale.connection},
                                  {QStringLiteral("number"), NumberValue(scale.number)}});
    }
    // This message is printed even when the network search failed, because the worker then has no
    // results either.
    if (found.isEmpty())
        human << ScaleTexts::NoScalesFound() << '\n';
    // An empty NetworkError is the only test of success. An empty result with no error still exits
    // with kExitOk.
    const bool searched = worker.NetworkError().isEmpty();
    if (json) {
        QJsonObject fields{{QStringLiteral("scales"), scales}};
        // The "error" field is added only on failure; Write receives the same flag as "ok".
        if (!searched)
            fields.insert(QStringLiteral("error"), worker.NetworkError());
        CliJson::Write(out, Name(), searched, fields);
    }
    return searched ? kExitOk : kExitFailed;
}
