#pragma once

#include <QString>

// The folder an open or save dialog starts in: the folder of the last file
// chosen in one while the program runs, else the user's documents folder,
// else the home folder; never the process's working directory.
class DialogFolder
{
public:
    static QString Start();
    // Remembers the folder of a chosen file; an empty path (cancelled) is ignored.
    static void Remember(const QString &chosenFile);
    static void Forget(); // for tests
};
