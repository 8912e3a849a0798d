#pragma once

#include "labels/editor/EditorCommandLine.h"

#include <QString>
#include <QStringList>

// What etikon was asked to do: the hand-over's three arguments, optionally
// preceded by "--apply FILE" (apply a list of edits, save and exit).
struct EtikonStart
{
    EditorStartRequest request;
    QString applyFile; // empty: open the window

    // arguments without the program name; false for any other command line.
    bool Parse(const QStringList &arguments);
};

// The editor's two files as "Driver.ini" names them: AppFolder + LCID +
// "/db.sdb" and AppFolder + "LabelFormats.dat". False with a message when
// "AppFolder" is empty, "LCID" is not a hexadecimal number, or the label
// database is missing or damaged.
struct EtikonFiles
{
    QString databasePath;
    QString formatsPath;
    QString lcid; // hexadecimal, as "Driver.ini" gives it

    bool Locate(const QString &driverIniPath, QString &error);
};

enum EtikonExit { kEtikonOk = 0, kEtikonFailed = 1, kEtikonUsage = 2 };

QString EtikonUsageText();
