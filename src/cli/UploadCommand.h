#pragma once

#include "cli/CliCommand.h"
#include "upload/ProjectScaleData.h"
#include "upload/UploadTarget.h"

#include <QMap>
#include <QVector>

// lumora-cli upload PROJECT [--scale CONNECTION]...: the upload of
// "Выгрузить в весы", to the given scales or to the project's used ones.
class UploadCommand : public CliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QString Help() const override;
    QList<QCommandLineOption> Options() const override;
    int Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err) override;

private:
    // --dry-run: the change report of each target; nothing is sent.
    int DryRun(const QSqlDatabase &db, const ProjectScaleData::Choices &choices,
               const QVector<UploadTarget> &targets, const QMap<qint64, QString> &numbers,
               bool json, QTextStream &out, QTextStream &err) const;
};
