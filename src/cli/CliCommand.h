#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;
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
    // The command's options ("-h" and "--help" are the dispatcher's); every
    // argument that is not an option is positional.
    virtual QList<QCommandLineOption> Options() const = 0;
    // parser holds the parsed arguments after the command name.
    virtual int Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err) = 0;

protected:
    // "lumora-cli NAME: text" and the pointer to the help; returns kExitUsage.
    int UsageError(QTextStream &err, const QString &text) const;
    // "lumora-cli NAME: text"; returns kExitFailed.
    int Failure(QTextStream &err, const QString &text) const;
};
