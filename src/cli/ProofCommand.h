#pragma once

#include "cli/CliCommand.h"

// lumora-cli proof PROJECT OUT.pdf [--plu N[,N...]] [--lcid HEX] [--time T]
// Draws the goods' labels with their main templates at true size on A4
// pages and writes them as one PDF.
class ProofCommand : public CliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QString Help() const override;
    QList<QCommandLineOption> Options() const override;
    int Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err) override;
};
