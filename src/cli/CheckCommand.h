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
    int Run(const QStringList &args, QTextStream &out, QTextStream &err) override;
};
