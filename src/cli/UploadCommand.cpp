#include "cli/UploadCommand.h"

#include "app/Clock.h"
#include "cli/CliProgress.h"
#include "cli/PageChoices.h"
#include "cli/ProjectConnection.h"
#include "cli/ScaleCliSettings.h"
#include "scales/ScalesTable.h"
#include "upload/ProjectScaleData.h"
#include "upload/ScaleImages.h"
#include "upload/ScaleUploadLink.h"
#include "upload/UploadCommands.h"
#include "upload/UploadJob.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <memory>

namespace {

// The scales named on the command line, with the name and row of the
// project's list where it has them (only listed scales get LastDate).
QVector<UploadTarget> NamedTargets(const QStringList &connections, const QVector<ScaleRow> &rows)
{
    QVector<UploadTarget> targets;
    for (const QString &connection : connections) {
        UploadTarget target{-1, connection, connection};
        for (const ScaleRow &row : rows)
            if (row.connection == connection) {
                target = {row.rowId, row.name, row.connection};
                break;
            }
        targets.append(target);
    }
    return targets;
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
               "Usage: lumora-cli upload PROJECT [--scale CONNECTION]... [--edition N]\n"
               "                         [--port-map COMn=DEV]...\n"
               "\n"
               "Builds the scale data of the project file PROJECT and sends it, with the\n"
               "operating mode, options, key locks and quick-call keys, to every scale of the\n"
               "project's list marked for upload, or to each --scale CONNECTION given\n"
               "(\"192.168.1.20:5001\" or \"COM3\"), in order; the first failure ends the run.\n"
               "The keyboard size and the indication type are taken as the project's pages\n"
               "show them (\"KeysQuantity\", \"SettingsOperation\"). Scales of the list that\n"
               "were served get their \"LastDate\".\n"
               "\n"
               "Options:\n"
               "  --scale CONNECTION   upload to this scale (repeatable)\n")
           + ScaleCliSettings::OptionsHelp()
           + QStringLiteral("\nExit codes: 0 every scale received everything, 1 a failure, 2 wrong arguments.\n");
}

QList<QCommandLineOption> UploadCommand::Options() const
{
    return QList<QCommandLineOption>{QCommandLineOption(QStringLiteral("scale"), QString(), QStringLiteral("CONNECTION"))}
           + ScaleCliSettings::Options();
}

int UploadCommand::Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    ScaleCliSettings settings;
    QString error;
    if (!settings.Load(parser, &error))
        return UsageError(err, error);
    if (parser.positionalArguments().size() != 1)
        return UsageError(err, QStringLiteral("expected one PROJECT"));
    const QString projectPath = parser.positionalArguments().first();
    const QStringList scales = parser.values(QStringLiteral("scale"));

    ProjectConnection project(projectPath, false);
    if (!project.Open(&error))
        return Failure(err, error);
    const QSqlDatabase db = project.Database();
    const ProjectScaleData::Choices choices = ChoicesAsPagesShow(db, settings.scaleTable);
    auto images = std::make_unique<ScaleImages>();
    UploadCommands commands;
    if (!ProjectScaleData::Build(db, choices, *images, &commands, &error)) {
        err << error << "\n";
        return kExitFailed;
    }

    ScalesTable table(db);
    QVector<UploadTarget> targets;
    if (scales.isEmpty()) {
        for (const ScaleRow &row : table.UsedRows())
            targets.append({row.rowId, row.name, row.connection});
    } else {
        targets = NamedTargets(scales, table.Rows());
    }

    CliProgress progress(err, int(targets.size()) * UploadJob::PartsPerScale(choices.keys64));
    UploadJob::Callbacks callbacks;
    callbacks.stepDone = [&progress] { progress.Step(); };
    callbacks.failed = [&](const UserMessage &message) {
        progress.Finish();
        err << message.text << "\n";
    };
    callbacks.scaleServed = [&table](qint64 rowId) {
        if (rowId >= 0)
            table.SetLastDate(rowId, UploadJob::DateText(Clock::CurrentDateTime()));
    };
    ScaleUploadLink link(settings.link);
    const int lastResult = UploadJob::Run(link, ProjectScaleData::SentFiles(*images), commands, targets, callbacks);
    progress.Finish();
    const UserMessage final = UploadJob::FinalMessage(lastResult);
    (final.error ? err : out) << final.text << "\n";
    return lastResult == 0 ? kExitOk : kExitFailed;
}
