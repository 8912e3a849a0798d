#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// One subcommand of lumora-cli. Exit codes: 0 done, 1 the work failed
// (unreadable project, unwritable folder), 2 wrong arguments.
class CliCommand
{
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailed = 1;
    static constexpr int kExitUsage = 2;

    virtual ~CliCommand() = default;
    virtual QString Name() const = 0;
    // One line for the command list.
    virtual QString Summary() const = 0;
    // The full help text of the command.
    virtual QString Help() const = 0;
    // args: the arguments after the command name.
    virtual int Run(const QStringList &args, QTextStream &out, QTextStream &err) = 0;
};
