/*
 * Routes the argument list to a registered command. An empty list or an unknown command name
 * prints the overview to stderr and exits with 2. A leading help word prints the overview, or one
 * command's help, to stdout. For a known command, "--help" or "-h" anywhere on the line wins;
 * otherwise the rest is parsed with that command's Options() and handed to its Run, and parse
 * failures are reworded by ParseError.
 */
#include "cli/CliDispatcher.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {
// The word "help" counts only as the first argument; after a command name, only "--help" and "-h"
// are looked for.
bool IsHelp(const QString &arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h")
           || arg == QLatin1String("help");
}
// The reason a line did not parse, worded as the commands word theirs.
QString ParseError(const QCommandLineParser &parser, const QList<QCommandLineOption> &options,
                   const QStringList &args)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        for (const QString &arg : args) {
            // Strips any "=value" and all leading dashes, so "--foo=1" and "-foo" both compare as
            // "foo" with the parser's unknown name.
            QString name = arg.section(QLatin1Char('='), 0, 0);
            while (name.startsWith(QLatin1Char('-')))
                name.remove(0, 1);
            // Reports the option as typed, for example "--foo" rather than "foo"; the dash test
            // keeps a positional word that equals the name from matching.
            if (arg.startsWith(QLatin1Char('-')) && name == unknown.first())
                return QStringLiteral("unknown option ") + arg.section(QLatin1Char('='), 0, 0);
        }
        return QStringLiteral("unknown option ") + unknown.first();
    }
    // Only the last argument can miss its value.
    const QString last = args.isEmpty() ? QString() : args.last();
    // A trailing "--edition" on a value-taking option gives "--edition needs a value"; only the
    // two-dash form of the first name is matched, and every other case falls back to the parser's
    // own text.
    for (const QCommandLineOption &option : options)
        if (!option.valueName().isEmpty() && last == QStringLiteral("--") + option.names().first())
            return last + QStringLiteral(" needs a value");
    return parser.errorText();
}

} // namespace

void CliDispatcher::Register(std::unique_ptr<CliCommand> command)
{
    // Registration order is the order of the overview listing, and Find returns the first command
    // with a given name.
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
    // Help wins over anything else on the line, wrong options included.
    if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
        out << command->Help();
        return CliCommand::kExitOk;
    }
    QCommandLineParser parser;
    // Options may follow positional arguments, so "check COM3 --json" is accepted.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // "-x" is never a cluster of one-letter options: none exist.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QList<QCommandLineOption> options = command->Options();
    parser.addOptions(options);
    // The parser treats its first entry as the program name, hence the placeholder in front of the
    // real arguments.
    if (!parser.parse(QStringList{QStringLiteral("lumora-cli")} + rest)) {
        err << "lumora-cli " << command->Name() << ": " << ParseError(parser, options, rest)
            << "\nTry 'lumora-cli " << command->Name() << " --help'.\n";
        return CliCommand::kExitUsage;
    }
    return command->Run(parser, out, err);
}
