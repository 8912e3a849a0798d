/*
 * Builds the path of Qt's dialog state file in the user's configuration folder.
 */
#include "app/QtStateFile.h"

#include <QStandardPaths>

QString QtStateFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/QtProject.conf");
}
