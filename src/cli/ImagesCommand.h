#pragma once

#include "cli/CliCommand.h"

// lumora-cli images PROJECT OUTDIR [--lcid HEX] [--trade | --industrial]
//                                  [--time YYYY-MM-DDTHH:MM:SS]
// Writes "scales.prj" and the ten scale data files of a project, as the
// flash-drive export names them, for the project's goods in table order.
class ImagesCommand : public CliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QString Help() const override;
    QList<QCommandLineOption> Options() const override;
    int Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err) override;
};
