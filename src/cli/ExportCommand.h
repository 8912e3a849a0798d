#pragma once

#include "cli/CliCommand.h"

// lumora-cli export PROJECT --xlsx OUT | --csv OUT [--encoding E] | --docx OUT:
// the goods exports of "в Excel", "в CSV" and "в Word", written to a file.
class ExportCommand : public CliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QString Help() const override;
    QList<QCommandLineOption> Options() const override;
    int Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err) override;
};
