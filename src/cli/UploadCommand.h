#pragma once

#include "cli/CliCommand.h"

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
};
