#pragma once

#include "cli/CliCommand.h"

// lumora-cli export-usb PROJECT [--to DIR]...: the flash export of
// "Записать на USB-Flash".
class ExportUsbCommand : public CliCommand
{
public:
    QString Name() const override;
    QString Summary() const override;
    QString Help() const override;
    QList<QCommandLineOption> Options() const override;
    int Run(const QCommandLineParser &parser, QTextStream &out, QTextStream &err) override;
};
