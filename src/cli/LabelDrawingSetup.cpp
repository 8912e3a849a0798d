/*
 * Shared setup for the commands that draw labels. It offers the --lcid and --time options and
 * parses them into a LabelDrawingChoice. A LabelDrawingSetup built from that choice holds a
 * character table, a renderer rooted at the language's installed folder and one fixed "now".
 * OpenLabelProject opens the project and writes a uniform error line on failure. The options must
 * be parsed first, since the setup is built from the choice.
 */
#include "cli/LabelDrawingSetup.h"

#include "app/Clock.h"
#include "app/InstalledData.h"
#include "cli/ProjectConnection.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

QList<QCommandLineOption> LabelDrawingOptions()
{
    return {QCommandLineOption(QStringLiteral("lcid"), QString(), QStringLiteral("HEX")),
            QCommandLineOption(QStringLiteral("time"), QString(), QStringLiteral("T"))};
}

// An absent option leaves its field of the choice untouched, so the caller's defaults stand.
bool ReadLabelDrawingOptions(const QCommandLineParser &parser, LabelDrawingChoice *choice,
                             QString *error)
{
    if (parser.isSet(QStringLiteral("lcid"))) {
        bool ok = false;
        choice->lcid = parser.value(QStringLiteral("lcid")).toUInt(&ok, 16);
        if (!ok || choice->lcid == 0 || choice->lcid > 0xFFFF) {
            *error = QStringLiteral(
                "--lcid takes a language identifier in hexadecimal, for example 419");
            return false;
        }
    }
    if (parser.isSet(QStringLiteral("time"))) {
        choice->time = QDateTime::fromString(parser.value(QStringLiteral("time")),
                                             QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (!choice->time.isValid()) {
            *error = QStringLiteral("--time takes a local time as YYYY-MM-DDTHH:MM:SS");
            return false;
        }
    }
    return true;
}

// m_renderer is built with m_charTable, so the table has to be initialised before it.
LabelDrawingSetup::LabelDrawingSetup(const LabelDrawingChoice &choice)
    : m_charTable(ScaleCharTable::ForLcid(choice.lcid)),
      m_renderer(
          InstalledDataPath(QStringLiteral("Languages/%1/").arg(LanguageFolderName(choice.lcid))),
          m_charTable),
      m_now(choice.time.isValid() ? choice.time : Clock::CurrentDateTime())
{
}

// Each call starts from the setup's fixed time and the default QLocale; callers add the remaining
// values themselves.
LabelValueSources LabelDrawingSetup::BaseSources() const
{
    LabelValueSources sources;
    sources.now = m_now;
    sources.locale = QLocale();
    return sources;
}

// Returns true when the project opens. Otherwise it writes "lumora-cli <command>: cannot read
// project" with the path and reason to err and returns false.
bool OpenLabelProject(ProjectConnection &connection, const QString &command, const QString &path,
                      QTextStream &err)
{
    QString error;
    if (connection.Open(&error))
        return true;
    err << "lumora-cli " << command << ": cannot read project \"" << QDir::toNativeSeparators(path)
        << "\": " << error << '\n';
    return false;
}
