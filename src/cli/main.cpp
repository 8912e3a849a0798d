/*
 * Sets up a console Qt application for the lumora-cli tool and points the project notes folder at
 * the data folder of the default edition. It then registers each command with one dispatcher and
 * hands it the command-line arguments. The dispatcher's result becomes the process exit code once
 * both output streams are flushed.
 */
#include "cli/CheckCommand.h"
#include "cli/CliDispatcher.h"
#include "cli/DiscoverCommand.h"
#include "cli/ExportCommand.h"
#include "cli/ExportUsbCommand.h"
#include "cli/ImagesCommand.h"
#include "cli/ImportCommand.h"
#include "cli/PreviewCommand.h"
#include "cli/ProofCommand.h"
#include "cli/UploadCommand.h"

#include "app/AppPaths.h"
#include "project/ProjectNotesFolder.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumora-cli"));
    // The window's notes of the files that passed the integrity check (the
    // default edition's data folder; created by the window, never here).
    SetProjectNotesFolder(
        AppPaths::For(Edition::DesignIntegration, QCoreApplication::applicationDirPath())
            .dataFolder);

    CliDispatcher dispatcher;
    dispatcher.Register(std::make_unique<ImagesCommand>());
    dispatcher.Register(std::make_unique<UploadCommand>());
    dispatcher.Register(std::make_unique<ExportUsbCommand>());
    dispatcher.Register(std::make_unique<CheckCommand>());
    dispatcher.Register(std::make_unique<DiscoverCommand>());
    dispatcher.Register(std::make_unique<ImportCommand>());
    dispatcher.Register(std::make_unique<ExportCommand>());
    dispatcher.Register(std::make_unique<PreviewCommand>());
    dispatcher.Register(std::make_unique<ProofCommand>());

    QTextStream out(stdout);
    QTextStream err(stderr);
    // The program path is dropped with mid(1), so the dispatcher sees the command name as its
    // first argument.
    const int code = dispatcher.Run(app.arguments().mid(1), out, err);
    // Both streams are flushed here, so all buffered output is written before the exit code is
    // returned.
    out.flush();
    err.flush();
    return code;
}
