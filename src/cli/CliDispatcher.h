#pragma once

#include "cli/CliCommand.h"

#include <memory>
#include <vector>

// Picks the subcommand named by the first argument and runs it; answers
// "--help", "-h" and "help [command]" itself.
class CliDispatcher
{
public:
    void Register(std::unique_ptr<CliCommand> command);
    // args: the arguments after the program name.
    int Run(const QStringList &args, QTextStream &out, QTextStream &err);

private:
    CliCommand *Find(const QString &name) const;
    void PrintOverview(QTextStream &stream) const;

    std::vector<std::unique_ptr<CliCommand>> m_commands;
};
