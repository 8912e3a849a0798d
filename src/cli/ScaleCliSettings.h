#pragma once

#include "app/ScaleLanguage.h"
#include "link/LinkOptions.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <cstdint>

class QCommandLineParser;

// What the scale commands of lumora-cli take from the program's settings:
// the edition's "Vagora.ini" ("LCID", "TcpReadTimeout", "TcpConnectTimeout",
// [SerialPorts]) and its data folder, read as the program's start reads them,
// plus "--port-map COMn=DEVICE" for one run.
struct ScaleCliSettings
{
    int edition = 2;
    QString dataFolder;
    LinkOptions link;
    uint32_t lcid = 0;
    ScaleCharTable scaleTable;

    // "--edition N" and "--port-map COMn=DEVICE".
    static QList<QCommandLineOption> Options();
    static QString OptionsHelp();

    // Takes the options above from a parsed line and reads the settings
    // file. False with a text in error on a wrong value.
    bool Load(const QCommandLineParser &parser, QString *error);
};
