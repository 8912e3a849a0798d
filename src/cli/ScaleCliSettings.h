#pragma once

#include "app/ScaleLanguage.h"
#include "link/LinkOptions.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// What the scale commands of lumora-cli take from the program's settings:
// the edition's "Vagora.ini" ("LCID", "TcpReadTimeout", "TcpConnectTimeout",
// [SerialPorts]) and its data folder, plus "--port-map COMn=DEVICE" for one run.
struct ScaleCliSettings
{
    int edition = 2;
    QString dataFolder;
    LinkOptions link;
    uint32_t lcid = 0;
    ScaleCharTable scaleTable;

    // Takes "--edition N" and every "--port-map COMn=DEVICE" out of args and
    // reads the settings file. False with a text in error on a wrong option.
    bool Load(QStringList &args, QString *error);

    static QString OptionsHelp();

    // The values of a repeatable option ("--scale X --scale Y") and exactly
    // one positional argument; false with a text on anything else.
    static bool SplitArguments(const QStringList &args, const QString &repeatedOption,
                               QStringList *values, QString *positional, QString *error);
};
