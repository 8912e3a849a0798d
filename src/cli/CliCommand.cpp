/*
 * Shared error reporters for subcommands: both prefix the text with the program and command name
 * and return the matching exit code.
 */
#include "cli/CliCommand.h"

#include <QTextStream>

int CliCommand::UsageError(QTextStream &err, const QString &text) const
{
    err << "lumora-cli " << Name() << ": " << text << "\nTry 'lumora-cli " << Name()
        << " --help'.\n";
    return kExitUsage;
}

int CliCommand::Failure(QTextStream &err, const QString &text) const
{
    err << "lumora-cli " << Name() << ": " << text << "\n";
    return kExitFailed;
}
