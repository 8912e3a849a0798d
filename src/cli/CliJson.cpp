/*
 * Helpers every --json command shares: the option and its test, the choice of stream for human
 * lines, one scale's result object, and the writer of the final document. Write copies the fields
 * and then inserts "command" and "ok", so those two keys replace any fields of the same name.
 */
#include "cli/CliJson.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QTextStream>

namespace CliJson {

QCommandLineOption Option()
{
    return QCommandLineOption(QStringLiteral("json"));
}

bool Wanted(const QCommandLineParser &parser)
{
    return parser.isSet(QStringLiteral("json"));
}

QTextStream &HumanStream(bool json, QTextStream &out, QTextStream &err)
{
    return json ? err : out;
}

QJsonObject ScaleResult(const QString &connection, const QJsonValue &number, int result,
                        const QString &message, double seconds)
{
    return QJsonObject{{QStringLiteral("connection"), connection},
                       {QStringLiteral("number"), number},
                       {QStringLiteral("result"), result},
                       {QStringLiteral("message"), message},
                       {QStringLiteral("seconds"), seconds}};
}

void Write(QTextStream &out, const QString &command, bool ok, const QJsonObject &fields)
{
    QJsonObject document = fields;
    document.insert(QStringLiteral("command"), command);
    document.insert(QStringLiteral("ok"), ok);
    out << QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact)) << '\n';
    // Flushed so that the whole line has been written when Write returns.
    out.flush();
}

} // namespace CliJson
