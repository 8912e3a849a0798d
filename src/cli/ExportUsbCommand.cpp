/*
 * Runs the export-usb command, which puts a project's scale data onto removable media or into
 * given folders. Run loads the scale settings and opens the project. It then builds the
 * ScaleImages with the page choices and counts goods whose text the scale language cannot show.
 * UnshownTextCheck may refuse to continue under --strict. Otherwise UsbExport copies the images to
 * each medium, and its result sets the message, the JSON lists and the exit code.
 */
#include "cli/ExportUsbCommand.h"

#include "cli/CliJson.h"
#include "cli/PageChoices.h"
#include "cli/ProjectConnection.h"
#include "cli/ScaleCliSettings.h"
#include "cli/UnshownTextCheck.h"
#include "upload/ProjectScaleData.h"
#include "upload/RemovableMedia.h"
#include "upload/ScaleImages.h"
#include "upload/UsbExport.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <memory>

QString ExportUsbCommand::Name() const
{
    return QStringLiteral("export-usb");
}

QString ExportUsbCommand::Summary() const
{
    return QStringLiteral("write a project's scale data files to every USB flash drive");
}

QString ExportUsbCommand::Help() const
{
    return QStringLiteral(
               "Usage: lumora-cli export-usb PROJECT [--to DIR]... [--strict] [--edition N]\n"
               "\n"
               "Builds the scale data files of the project file PROJECT, writes them into the\n"
               "edition's data folder (\"scales.prj\" only when it has none) and copies\n"
               "\"scales.prj\" and the ten \".dat\" files to the root of every mounted\n"
               "removable medium, or to each --to DIR given instead.\n"
               "\n"
               "Options:\n"
               "  --to DIR             copy to this folder instead of the removable media\n"
               "                       (repeatable)\n"
               "  --json               print one JSON document on standard output:\n"
               "                       {\"command\": \"export-usb\", \"ok\", \"message\",\n"
               "                       \"written\": [media that received every file],\n"
               "                       \"failed\": [media where a copy failed]}, or \"error\"\n"
               "                       when the project or its data could not be read\n")
           + UnshownTextCheck::StrictHelp(23) + ScaleCliSettings::OptionsHelp()
           + QStringLiteral(
               "\nExit codes: 0 every medium received the files, 1 no medium or a failure\n"
               "(also --strict finding goods the language cannot show), 2 wrong arguments.\n");
}

QList<QCommandLineOption> ExportUsbCommand::Options() const
{
    return QList<QCommandLineOption>{
               QCommandLineOption(QStringLiteral("to"), QString(), QStringLiteral("DIR")),
               UnshownTextCheck::StrictOption(), CliJson::Option()}
           + ScaleCliSettings::Options();
}

int ExportUsbCommand::Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    ScaleCliSettings settings;
    QString error;
    if (!settings.Load(parser, &error))
        return UsageError(err, error);
    if (parser.positionalArguments().size() != 1)
        return UsageError(err, QStringLiteral("expected one PROJECT"));
    const QString projectPath = parser.positionalArguments().first();
    const QStringList targets = parser.values(QStringLiteral("to"));

    const bool json = CliJson::Wanted(parser);
    // This lambda only adds the JSON error document in --json mode and always yields kExitFailed.
    // Each caller writes the human-readable error to err itself before calling it.
    const auto failed = [&](const QString &text) {
        if (json)
            CliJson::Write(out, Name(), false, {{QStringLiteral("error"), text}});
        return kExitFailed;
    };
    ProjectConnection project(projectPath);
    if (!project.Open(&error)) {
        Failure(err, error);
        return failed(error);
    }
    // Counted among the goods the images take, while they are built.
    UnshownText unshown;
    // The choices follow what the project's pages show, with the character table taken from the
    // loaded settings.
    ProjectScaleData::Choices choices = ChoicesAsPagesShow(project.Database(), settings.scaleTable);
    choices.unshown = &unshown;
    // The unique_ptr owns the images for the rest of Run. Build fills them and UsbExport::Run
    // copies them out.
    auto images = std::make_unique<ScaleImages>();
    if (!ProjectScaleData::Build(project.Database(), choices, *images, nullptr, &error)) {
        err << error << "\n";
        return failed(error);
    }
    // Report weighs the counts against the language and --strict. When it refuses, the JSON error
    // carries StrictRefusal's text rather than a build error.
    if (!UnshownTextCheck::Report(unshown, settings.lcid, UnshownTextCheck::Strict(parser), Name(),
                                  err))
        return failed(UnshownTextCheck::StrictRefusal());
    // Any --to folder replaces the media search entirely; only with no --to are the mounted
    // removable media looked up.
    const QStringList media = targets.isEmpty() ? FindRemovableMountPoints() : targets;
    const UsbExportResult result = UsbExport::Run(settings.dataFolder, *images, media);
    const UserMessage message = UsbExport::Message(result);
    (message.error ? err : CliJson::HumanStream(json, out, err)) << message.text << "\n";
    // Only the Written status counts as success. Every other status exits with 1, yet the JSON
    // still lists which media received every file and which failed.
    const bool written = result.status == UsbExportResult::Written;
    if (json)
        CliJson::Write(
            out, Name(), written,
            {{QStringLiteral("message"), message.text},
             {QStringLiteral("written"), QJsonArray::fromStringList(result.writtenMedia)},
             {QStringLiteral("failed"), QJsonArray::fromStringList(result.failedMedia)}});
    return written ? kExitOk : kExitFailed;
}
