#pragma once

#include <QString>
#include <QStringList>

// The program edition, fixed for the whole run by the first command-line argument.
// The numbers are stored in the project's System row "Software".
enum class Edition { Plain = 0, Design = 1, DesignIntegration = 2 };

// "-0", "-1", "-2" (exact, case-sensitive); anything else or nothing gives DesignIntegration.
Edition EditionFromArgument(const QString &firstArgument);
// arguments as QCoreApplication::arguments() gives them (program name first).
Edition EditionFromArguments(const QStringList &arguments);

int EditionNumber(Edition edition);
// Design and DesignIntegration hand the label templates to the label editor.
bool IsDesignEdition(Edition edition);

// Folder under MakerFolder, with its trailing separator.
QString EditionDataFolderName(Edition edition);
QString EditionWindowTitle(Edition edition, const QString &version);
