#include "cli/ExportUsbCommand.h"

#include "cli/PageChoices.h"
#include "cli/ProjectConnection.h"
#include "cli/ScaleCliSettings.h"
#include "upload/ProjectScaleData.h"
#include "upload/RemovableMedia.h"
#include "upload/ScaleImages.h"
#include "upload/UsbExport.h"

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
               "Usage: lumora-cli export-usb PROJECT [--to DIR]... [--edition N]\n"
               "\n"
               "Builds the scale data files of the project file PROJECT, writes them into the\n"
               "edition's data folder (\"scales.prj\" only when it has none) and copies\n"
               "\"scales.prj\" and the ten \".dat\" files to the root of every mounted\n"
               "removable medium, or to each --to DIR given instead.\n"
               "\n"
               "Options:\n"
               "  --to DIR             copy to this folder instead of the removable media\n"
               "                       (repeatable)\n")
           + ScaleCliSettings::OptionsHelp()
           + QStringLiteral("\nExit codes: 0 every medium received the files, 1 no medium or a failure,\n"
                            "2 wrong arguments.\n");
}

int ExportUsbCommand::Run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QStringList args = arguments;
    ScaleCliSettings settings;
    QString error;
    QStringList targets;
    QString projectPath;
    const bool parsed = settings.Load(args, &error)
                        && ScaleCliSettings::SplitArguments(args, QStringLiteral("--to"), &targets,
                                                            &projectPath, &error);
    if (!parsed) {
        err << "lumora-cli export-usb: " << error << "\nTry 'lumora-cli export-usb --help'.\n";
        return kExitUsage;
    }

    ProjectConnection project(projectPath);
    if (!project.Open(&error)) {
        err << "lumora-cli export-usb: " << error << "\n";
        return kExitFailed;
    }
    const ProjectScaleData::Choices choices = ChoicesAsPagesShow(project.Database(), settings.scaleTable);
    auto images = std::make_unique<ScaleImages>();
    if (!ProjectScaleData::Build(project.Database(), choices, *images, nullptr, &error)) {
        err << error << "\n";
        return kExitFailed;
    }
    const QStringList media = targets.isEmpty() ? FindRemovableMountPoints() : targets;
    const UsbExportResult result = UsbExport::Run(settings.dataFolder, *images, media);
    const UserMessage message = UsbExport::Message(result);
    (message.error ? err : out) << message.text << "\n";
    return result.status == UsbExportResult::Written ? kExitOk : kExitFailed;
}
