#pragma once

#include "cli/CliCommand.h"

// lumora-cli discover: the search of "Найти" without the window.
class DiscoverCommand : public CliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QString Help() const override;
    QList<QCommandLineOption> Options() const override;
    int Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err) override;
};
