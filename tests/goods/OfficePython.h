#pragma once

// Runs Debian's Python (the one with openpyxl, xlwt and python-docx) on a
// script of this folder: fixtures are made, and written files are read back,
// by an independent implementation.

#include <QByteArray>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

inline QString OfficeScript(const QString &name)
{
    return qEnvironmentVariable("LUMORA_SOURCE_DIR") + QStringLiteral("/tests/goods/") + name;
}

// False with the reason in *output when Python fails; its stdout otherwise.
inline bool RunOfficePython(const QString &script, const QStringList &args, QByteArray *output)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo(python).isExecutable()) {
        *output = "/usr/bin/python3 is missing (scripts/setup installs it)";
        return false;
    }
    QProcess process;
    process.start(python, QStringList{OfficeScript(script)} + args);
    if (!process.waitForFinished(120000)) {
        *output = "python did not finish: " + process.errorString().toUtf8();
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *output = process.readAllStandardError();
        return false;
    }
    *output = process.readAllStandardOutput();
    return true;
}

// What openpyxl or python-docx read from a written file (kind "xlsx" or
// "docx"); empty, with a warning, when they cannot.
inline QJsonObject ReadOfficeFile(const QString &kind, const QString &path)
{
    QByteArray output;
    if (!RunOfficePython(QStringLiteral("read_office.py"), {kind, path}, &output)) {
        qWarning("%s", output.constData());
        return {};
    }
    return QJsonDocument::fromJson(output).object();
}
