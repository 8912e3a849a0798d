#include "cli/CliDispatcher.h"

#include <QTextStream>

namespace {
bool IsHelp(const QString &arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h") ||
           arg == QLatin1String("help");
}
} // namespace

void CliDispatcher::Register(std::unique_ptr<CliCommand> command)
{
    m_commands.push_back(std::move(command));
}

CliCommand *CliDispatcher::Find(const QString &name) const
{
    for (const auto &command : m_commands) {
        if (command->Name() == name)
            return command.get();
    }
    return nullptr;
}

void CliDispatcher::PrintOverview(QTextStream &stream) const
{
    stream << "Usage: lumora-cli COMMAND [ARGUMENTS]\n"
              "       lumora-cli help COMMAND\n\n"
              "Works on Lumora project files without the window.\n\nCommands:\n";
    for (const auto &command : m_commands)
        stream << "  " << command->Name().leftJustified(12) << command->Summary() << '\n';
    stream << "\nExit codes: 0 done, 1 the work failed, 2 wrong arguments.\n";
}

int CliDispatcher::Run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty()) {
        PrintOverview(err);
        return CliCommand::kExitUsage;
    }
    if (IsHelp(args.first())) {
        if (args.size() > 1) {
            if (CliCommand *command = Find(args.at(1))) {
                out << command->Help();
                return CliCommand::kExitOk;
            }
            err << "lumora-cli: unknown command \"" << args.at(1) << "\"\n";
            return CliCommand::kExitUsage;
        }
        PrintOverview(out);
        return CliCommand::kExitOk;
    }
    CliCommand *command = Find(args.first());
    if (!command) {
        err << "lumora-cli: unknown command \"" << args.first() << "\"\n\n";
        PrintOverview(err);
        return CliCommand::kExitUsage;
    }
    const QStringList rest = args.mid(1);
    if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
        out << command->Help();
        return CliCommand::kExitOk;
    }
    return command->Run(rest, out, err);
}
