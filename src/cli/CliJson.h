#pragma once

#include <QCommandLineOption>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

class QCommandLineParser;
class QTextStream;

// --json: one JSON document on standard output for scripts; the lines meant
// for people then go to standard error. Exit codes do not change.
namespace CliJson {

QCommandLineOption Option();
bool Wanted(const QCommandLineParser &parser);

// The text stream human lines go to: err under --json, else out.
QTextStream &HumanStream(bool json, QTextStream &out, QTextStream &err);

// One scale's result: connection, number in the list (null when it is not
// listed or unknown), result code (0 served), message (empty when served),
// seconds.
QJsonObject ScaleResult(const QString &connection, const QJsonValue &number, int result,
                        const QString &message, double seconds);

// The document: {"command": name, "ok": ok, ...fields}, compact, on one line.
void Write(QTextStream &out, const QString &command, bool ok, const QJsonObject &fields);

} // namespace CliJson
