#pragma once

#include <QString>

// Qt keeps the state of its own dialogs (the file dialog's last folder,
// history and view) in "QtProject.conf" of the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), written through QSettings and so
// guarded by "QtProject.conf.lock" like the program's own settings.
QString QtStateFilePath();
