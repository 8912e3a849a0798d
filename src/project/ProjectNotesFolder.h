#pragma once

#include <QString>

// The data folder where the project code keeps its small notes about project
// files (those that passed the integrity check, those due for compaction).
// Set once at start; empty (the default) keeps no notes.
void SetProjectNotesFolder(const QString &folder);
QString ProjectNotesFolder();
// name inside the folder, or empty when no folder is set or it does not exist
// (nothing creates it for a note).
QString ProjectNotePath(const QString &name);
