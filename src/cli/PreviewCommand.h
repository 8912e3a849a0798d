#pragma once

#include "cli/CliCommand.h"

// lumora-cli preview PROJECT OUT.png --format N [--sample | --plu N]
//                    [--lcid HEX] [--time YYYY-MM-DDTHH:MM:SS]
// Draws one label template at full resolution (8 dots per mm) through the
// previews' drawing path and writes it as PNG.
class PreviewCommand : public CliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QString Help() const override;
    QList<QCommandLineOption> Options() const override;
    int Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err) override;
};
