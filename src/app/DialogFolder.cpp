/*
 * Keeps the folder of the last chosen file in a function-local static for the whole run; Start
 * checks that it is still a folder before using it, then falls back to documents and then home.
 */
#include "app/DialogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString &LastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString DialogFolder::Start()
{
    if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir())
        return LastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void DialogFolder::Remember(const QString &chosenFile)
{
    if (!chosenFile.isEmpty())
        LastFolder() = QFileInfo(chosenFile).absolutePath();
}

void DialogFolder::Forget()
{
    LastFolder().clear();
}
