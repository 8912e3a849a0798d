#pragma once

#include "cli/CliCommand.h"

// lumora-cli import PROJECT FILE [--label-height 30|40|60] [--encoding E]:
// the goods import of "из Excel" and "из CSV", the reader chosen by FILE's name.
class ImportCommand : public CliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QString Help() const override;
    QList<QCommandLineOption> Options() const override;
    int Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err) override;
};
