#pragma once

#include "cli/CliCommand.h"

// lumora-cli check CONNECTION: the presence check of the scales list; prints
// the scale's number.
class CheckCommand : public CliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QString Help() const override;
    QList<QCommandLineOption> Options() const override;
    int Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err) override;
};
