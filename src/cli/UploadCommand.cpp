/*
 * Implements the "upload" command. It loads the scale settings, opens the project read-write,
 * builds the scale images and upload commands as the window's pages would, and counts goods with
 * unshowable text during that build. Targets come from the project's scale list or from --scale.
 * With --dry-run, DryRun reports changes against each scale's kept copy instead of sending.
 * Otherwise ParallelUpload sends to the targets and calls scaleDone on this thread as each scale
 * ends, where the scale's LastDate is stamped and its line and JSON entry are written.
 */
#include "cli/UploadCommand.h"

#include "app/Clock.h"
#include "cli/ChangeReportJson.h"
#include "cli/CliJson.h"
#include "cli/CliProgress.h"
#include "cli/PageChoices.h"
#include "cli/ProjectConnection.h"
#include "cli/ScaleCliSettings.h"
#include "cli/UnshownTextCheck.h"
#include "scales/ScalesTable.h"
#include "upload/ChangeReport.h"
#include "upload/ParallelUpload.h"
#include "upload/ProjectScaleData.h"
#include "upload/ScaleImages.h"
#include "upload/ScaleUploadLink.h"
#include "upload/UploadCommands.h"
#include "upload/UploadJob.h"
#include "upload/UploadTargets.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <memory>

namespace {

// "<connection>\t<scale number>\tok|<message>\t<seconds> s[\t<copy not kept>]"
QString ScaleLine(const ParallelUpload::Outcome &outcome, const QString &number)
{
    // An unlisted scale shows "-" for its number, and a non-zero result puts the message where
    // "ok" would be. elapsedMs is shown in seconds with three decimals, so 1234 becomes "1.234 s".
    QString line =
        QStringLiteral("%1\t%2\t%3\t%4 s")
            .arg(outcome.target.connection, number.isEmpty() ? QStringLiteral("-") : number,
                 outcome.result == 0 ? QStringLiteral("ok") : outcome.message,
                 QString::number(double(outcome.elapsedMs) / 1000.0, 'f', 3));
    // The fifth field appears only when copyNotKept holds a text.
    if (!outcome.copyNotKept.isEmpty())
        line += QLatin1Char('\t') + outcome.copyNotKept;
    return line;
}

} // namespace

QString UploadCommand::Name() const
{
    return QStringLiteral("upload");
}

QString UploadCommand::Summary() const
{
    return QStringLiteral("upload a project to its scales or to the scales given");
}

QString UploadCommand::Help() const
{
    return QStringLiteral(
               "Usage: lumora-cli upload PROJECT [--scale CONNECTION]... [--jobs N] "
               "[--keep-going]\n"
               "                         [--dry-run] [--json] [--strict] [--edition N]\n"
               "                         [--port-map COMn=DEV]...\n"
               "\n"
               "Builds the scale data of the project file PROJECT and sends it, with the\n"
               "operating mode, options, key locks and quick-call keys, to every scale of the\n"
               "project's list marked for upload, or to each --scale CONNECTION given\n"
               "(\"192.168.1.20:5001\" or \"COM3\"), in order; the first failure ends the run.\n"
               "Each scale served or failed ends with one line on standard output: its\n"
               "connection, its number in the list (\"-\" when it is not listed), \"ok\" or the\n"
               "message, and the time it took, separated by tabs; a fifth field tells a\n"
               "scale that received everything but whose copy for --dry-run could not be\n"
               "kept: its change report cannot be trusted until the next upload.\n"
               "The keyboard size and the indication type are taken as the project's pages\n"
               "show them (\"KeysQuantity\", \"SettingsOperation\"). Scales of the list that\n"
               "were served get their \"LastDate\".\n"
               "\n"
               "Options:\n"
               "  --scale CONNECTION   upload to this scale (repeatable)\n"
               "  --jobs N             serve up to N scales at once, each over its own link\n"
               "                       (default 1); scales on one serial device still take\n"
               "                       turns\n"
               "  --keep-going         go on past a failing scale; without it no further\n"
               "                       scale starts after a failure\n"
               "  --json               print one JSON document on standard output instead\n"
               "                       of the lines above (they go to standard error):\n"
               "                       {\"command\": \"upload\", \"ok\": true|false,\n"
               "                       \"message\": the final message, \"scales\": [{\n"
               "                       \"connection\", \"number\" (null: not listed),\n"
               "                       \"result\" (0 served), \"message\" (empty when\n"
               "                       served), \"seconds\", \"copyKept\" (false: no copy\n"
               "                       for --dry-run was kept, as after a failure)}, ...]};\n"
               "                       a run that fails before any scale gives \"error\"\n"
               "                       instead of \"message\"\n"
               "  --dry-run            send nothing and connect to nothing: print per scale\n"
               "                       what an upload would change against the copy of what\n"
               "                       it last received (kept in the data folder after each\n"
               "                       upload it accepted): goods added, removed and changed\n"
               "                       (PLU, name, price, shelf life, template), and one line\n"
               "                       each for changed quick-call keys, options (with the\n"
               "                       operating mode and key locks) and label templates.\n"
               "                       With --json: {\"command\": \"upload\", \"dryRun\":\n"
               "                       true, \"ok\", \"scales\": [{\"connection\", \"number\",\n"
               "                       \"name\", \"uploaded\" (false: never received an\n"
               "                       upload, or no copy can be trusted), \"unreliable\"\n"
               "                       (true: the last upload's copy could not be kept),\n"
               "                       \"error\" (only when the copy cannot be\n"
               "                       read), \"added\", \"removed\": [good, ...], \"changed\":\n"
               "                       [{\"id\", \"fields\" (of \"plu\", \"name\", \"price\",\n"
               "                       \"shelfLife\", \"template\"), \"before\": good,\n"
               "                       \"after\": good}], \"keysChanged\", \"optionsChanged\",\n"
               "                       \"templatesChanged\"}, ...]}; a good is {\"id\",\n"
               "                       \"plu\" (the barcode number for goods sold by barcode;\n"
               "                       null: neither), \"goodsType\", \"name\", \"price\" (its\n"
               "                       digits as one number: 31800 for 318,00; null: none),\n"
               "                       \"shelfLifeDays\", \"mainTemplate\", \"totalTemplate\"\n"
               "                       (255: no label chosen; null: none)}\n")
           + UnshownTextCheck::StrictHelp(23) + ScaleCliSettings::OptionsHelp()
           + QStringLiteral("\nExit codes: 0 every scale received everything, 1 a failure (also "
                            "--strict\nfinding goods the language cannot show), 2 wrong "
                            "arguments. With --dry-run:\n0 the report was made for every scale "
                            "(changes or not), 1 the project or a\nscale's copy could not be "
                            "read, 2 wrong arguments.\n");
}

QList<QCommandLineOption> UploadCommand::Options() const
{
    return QList<QCommandLineOption>{
               QCommandLineOption(QStringLiteral("scale"), QString(), QStringLiteral("CONNECTION")),
               QCommandLineOption(QStringLiteral("jobs"), QString(), QStringLiteral("N")),
               QCommandLineOption(QStringLiteral("keep-going")),
               QCommandLineOption(QStringLiteral("dry-run")),
               UnshownTextCheck::StrictOption(),
               CliJson::Option()}
           + ScaleCliSettings::Options();
}

// Settings and arguments are checked before the project is touched, so a usage error never
// produces a JSON document. Past that point, every path under --json ends by writing one document.
int UploadCommand::Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    ScaleCliSettings settings;
    QString error;
    // Load also reads the settings file, so a wrong --edition or --port-map is reported before
    // anything else.
    if (!settings.Load(parser, &error))
        return UsageError(err, error);
    if (parser.positionalArguments().size() != 1)
        return UsageError(err, QStringLiteral("expected one PROJECT"));
    const QString projectPath = parser.positionalArguments().first();
    const QStringList scales = parser.values(QStringLiteral("scale"));
    ParallelUpload::Settings parallel;
    if (parser.isSet(QStringLiteral("jobs"))) {
        bool ok = false;
        // toInt refuses text that is not a whole number, and the check below refuses zero and
        // negatives, so "--jobs 0" is a usage error.
        parallel.jobs = parser.value(QStringLiteral("jobs")).toInt(&ok);
        if (!ok || parallel.jobs < 1)
            return UsageError(err, QStringLiteral("--jobs takes a whole number of 1 or more"));
    }
    parallel.keepGoing = parser.isSet(QStringLiteral("keep-going"));
    const bool json = CliJson::Wanted(parser);
    // With --json the human lines go to err, leaving out for the single document.
    QTextStream &human = CliJson::HumanStream(json, out, err);
    QJsonArray scaleResults;
    // Under --json every run that got past its arguments ends with a document.
    const auto failed = [&](const QString &text) {
        // Writes the error document with the scale results gathered so far, then returns
        // kExitFailed. Callers print their own text to err before calling it.
        if (json)
            CliJson::Write(
                out, Name(), false,
                {{QStringLiteral("error"), text}, {QStringLiteral("scales"), scaleResults}});
        return kExitFailed;
    };

    // Opened read-write because the served scales' LastDate is written back to the project.
    ProjectConnection project(projectPath, false);
    if (!project.Open(&error)) {
        Failure(err, error);
        return failed(error);
    }
    const QSqlDatabase db = project.Database();
    // Counted among the goods the images take (the scales get no other),
    // while they are built: no read of the goods past a full image.
    UnshownText unshown;
    // Keyboard size, indication type and build time are taken as the pages show them. unshown is
    // filled while the images are built.
    ProjectScaleData::Choices choices = ChoicesAsPagesShow(db, settings.scaleTable);
    choices.unshown = &unshown;
    auto images = std::make_unique<ScaleImages>();
    UploadCommands commands;
    if (!ProjectScaleData::Build(db, choices, *images, &commands, &error)) {
        err << error << "\n";
        return failed(error);
    }
    // Checked after the build but before targets are chosen, so --strict stops the run before
    // anything is sent or any dry-run report is made.
    if (!UnshownTextCheck::Report(unshown, settings.lcid, UnshownTextCheck::Strict(parser), Name(),
                                  err))
        return failed(UnshownTextCheck::StrictRefusal());

    ScalesTable table(db);
    QVector<UploadTarget> targets;
    // On failure the table's last error is both printed and put in the JSON document.
    if (!UploadTargets::Choose(table, scales, targets)) {
        Failure(err, table.LastError());
        return failed(table.LastError());
    }
    // An empty target list fails here, before any dry run or upload is started.
    if (targets.isEmpty()) {
        // The window reports success here; on the command line that would
        // hide a project that reaches no scale at all.
        err << "lumora-cli upload: no scale to upload to: the project has no scale marked "
               "\"Used\"; "
               "name one with --scale\n";
        return failed(QStringLiteral("no scale to upload to"));
    }
    // Maps each listed scale's row id to its number as text. A target outside the list finds no
    // entry and gets an empty text, shown as "-" or null.
    QMap<qint64, QString> numbers;
    for (const ScaleRow &row : table.Rows())
        numbers.insert(row.rowId, QString::number(row.number));
    if (parser.isSet(QStringLiteral("dry-run"))) {
        // A copy of the choices is used with the count pointer cleared, so the dry run neither
        // counts nor warns about the goods a second time.
        ProjectScaleData::Choices report = choices;
        report.unshown = nullptr; // already counted and reported above
        return DryRun(db, report, targets, numbers, json, out, err);
    }
    bool allStamped = true;

    // The progress total is the number of targets times the parts per scale, and that part count
    // depends on whether the keyboard has 64 keys.
    CliProgress progress(err, int(targets.size()) * UploadJob::PartsPerScale(choices.keys64));
    const QMap<QString, QString> serialPorts = settings.link.serialPorts;
    // The port map is captured by value, so ParallelUpload can ask which serial line a connection
    // uses. Scales on one serial device then take turns, as the help says.
    parallel.lineOf = [serialPorts](const QString &connection) {
        return ParallelUpload::LineOf(connection, serialPorts);
    };
    ParallelUpload::Reports reports;
    // This callback and the two after it forward ParallelUpload's progress to the one CliProgress
    // on err.
    reports.scaleStarted = [&progress](const UploadTarget &target) {
        progress.ScaleStarted(target);
    };
    reports.blocksSent = [&progress](const UploadTarget &target, int sent, int count) {
        progress.BlocksSent(target, sent, count);
    };
    reports.stepDone = [&progress](const UploadTarget &target) { progress.Step(target); };
    // Runs on this thread only: the one writer of the project file.
    reports.scaleDone = [&](const ParallelUpload::Outcome &served) {
        // copyKept comes from the outcome as served, before a failed LastDate stamp can change
        // result. So a stamping failure alone does not report the copy as lost.
        const bool copyKept = served.result == 0 && served.copyNotKept.isEmpty();
        ParallelUpload::Outcome outcome = served;
        // A scale that received everything but whose LastDate could not be written is reported
        // with LastDateNotWritten, and allStamped then keeps the whole run from succeeding.
        if (outcome.result == 0
            && !UploadTargets::StampServed(table, outcome.target.rowId, Clock::CurrentDateTime())) {
            outcome.result = UploadJob::LastDateNotWritten;
            outcome.message = UploadJob::LastDateNotWrittenText(outcome.target, table.LastError());
            allStamped = false;
        }
        progress.Finish();
        if (outcome.result != 0)
            err << outcome.message << "\n";
        const QString number = numbers.value(outcome.target.rowId);
        // Flushed at once so each scale's line appears as that scale ends, not when the program
        // exits.
        human << ScaleLine(outcome, number) << "\n";
        human.flush();
        // number becomes a JSON number, or null for a scale outside the list. The time is in
        // seconds, as on the human line.
        QJsonObject result = CliJson::ScaleResult(
            outcome.target.connection,
            number.isEmpty() ? QJsonValue() : QJsonValue(number.toLongLong()), outcome.result,
            outcome.message, double(outcome.elapsedMs) / 1000.0);
        result.insert(QStringLiteral("copyKept"), copyKept);
        scaleResults.append(result);
    };
    const LinkOptions linkOptions = settings.link;
    // Each job gets its own ScaleUploadLink built from the same link options, and every target
    // receives the same files and commands.
    const bool allServed = ParallelUpload::Run(
        [&linkOptions] { return std::make_unique<ScaleUploadLink>(linkOptions); },
        ProjectScaleData::SentFiles(*images), commands, targets, parallel, reports);
    progress.Finish();
    // The run succeeds only when every scale was served and every served scale got its LastDate.
    const bool done = allServed && allStamped;
    const UserMessage final = UploadJob::FinalMessage(done ? 0 : -1);
    (final.error ? err : human) << final.text << "\n";
    if (json)
        CliJson::Write(
            out, Name(), done,
            {{QStringLiteral("message"), final.text}, {QStringLiteral("scales"), scaleResults}});
    return done ? kExitOk : kExitFailed;
}

// Reports, per target, what an upload would change against that scale's kept copy: lines on the
// human stream and, with --json, one document. Nothing is sent and nothing is written to the
// project.
int UploadCommand::DryRun(const QSqlDatabase &db, const ProjectScaleData::Choices &choices,
                          const QVector<UploadTarget> &targets,
                          const QMap<qint64, QString> &numbers, bool json, QTextStream &out,
                          QTextStream &err) const
{
    QTextStream &human = CliJson::HumanStream(json, out, err);
    QVector<ScaleChanges> report;
    QString error;
    // A failure of the whole report gives an error document with an empty scales list.
    if (!ChangeReport::ForTargets(db, choices, targets, report, &error)) {
        err << error << "\n";
        if (json)
            CliJson::Write(out, Name(), false,
                           {{QStringLiteral("dryRun"), true},
                            {QStringLiteral("error"), error},
                            {QStringLiteral("scales"), QJsonArray()}});
        return kExitFailed;
    }
    bool allRead = true;
    QJsonArray scaleReports;
    // One scale's unreadable copy only sets that scale's error and clears allRead. The remaining
    // scales are still reported, and allRead sets the exit code at the end.
    for (const ScaleChanges &changes : report) {
        allRead = allRead && changes.error.isEmpty();
        human << ChangeReport::Lines(changes).join(QLatin1Char('\n')) << "\n";
        const QString number = numbers.value(changes.target.rowId);
        scaleReports.append(ChangeReportJson::Scale(
            changes, number.isEmpty() ? QJsonValue() : QJsonValue(number.toLongLong())));
    }
    human.flush();
    if (json)
        CliJson::Write(
            out, Name(), allRead,
            {{QStringLiteral("dryRun"), true}, {QStringLiteral("scales"), scaleReports}});
    // A dry run that reports changes still exits with kExitOk; only an unreadable copy makes it
    // fail.
    return allRead ? kExitOk : kExitFailed;
}
