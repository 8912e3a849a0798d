#pragma once

#include "project/ProjectOpening.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// The project actions new, open, save and demo, as file operations. The window
// runs the dialogs and the save question, releases the working copy before
// calling these (close the connection, wait 500 ms) and loads the project
// again afterwards; these functions move the files and say what to tell the
// user.

// Where the files of a project live; the window fills it from its start-up
// paths. Folder texts end with a separator.
struct ProjectFileContext
{
    int edition = 2;      // 0 plain, 1 with the label editor, 2 with editor and direct upload
    QString makerFolder;  // MakerFolder
    QString dataFolder;   // DataFolder
    QString driverFolder; // DriverFolder, holds "Driver.ini"

    QString DatabasePath() const { return dataFolder + QStringLiteral("Data.mdb"); }
    bool HasLabelEditor() const { return edition != 0; }
};

// A message box for the window to show, in the order returned.
struct ProjectMessage
{
    enum Kind { Error, Information };
    QString text;
    QString caption;
    Kind kind = Error;
};

// Texts of the dialogs around the actions.
QString OpenProjectDialogTitle(); // "Открыть файл базы"
QString SaveProjectDialogTitle(); // "Сохранить файл базы"
QString ProjectDialogFilter();    // one entry "Файл базы" with "*.mdb", in Qt's form
QString ProjectDefaultSuffix();   // "mdb"
QString SaveQuestionText();       // asked only when the project has goods
QString SaveQuestionCaption();

// The label-editor file pair of a language: "419" chooses the Russian pair,
// any other value the English one.
struct EditorFilePair
{
    QString database; // "db_ru.sdb" / "db_en.sdb"
    QString formats;  // "LabelFormats_ru.dat" / "LabelFormats_en.dat"
};
EditorFilePair EditorFilesForLcid(const QString &lcid);
// "LCID" of section "Settings" of driverFolder + "Driver.ini"; "419" when missing.
QString DriverLcid(const QString &driverFolder);

enum class ProjectKind { Empty, Demo };

// The label editor's four files of an empty (kind Empty) or demonstration
// (kind Demo) project into dataFolder: "db_ru.sdb", "db_en.sdb",
// "LabelFormats_ru.dat", "LabelFormats_en.dat". A message for each file that
// could not be written; the others are still written.
QList<ProjectMessage> WriteEditorFiles(const QString &dataFolder, ProjectKind kind);

// New (kind Empty) and demo (kind Demo) from the step after the release:
// with the label editor writes its four files into DataFolder, runs
// handOverEditorFiles (the hand-over to the editor's folder) and writes the
// edition's database image over "Data.mdb"; without it writes the image only.
// Every failure gives a message and the remaining files are still written.
// The image replaces "Data.mdb" in one step once it is whole, so when it
// cannot be written the working project stays as it was; databaseWritten
// (when given) tells which happened. The caller then loads the project; for
// a new project it also writes the "Software" row (WriteSoftwareRow) and
// shows the labels page, for the demo the goods page.
QList<ProjectMessage> CreateProjectFiles(const ProjectFileContext &context, ProjectKind kind,
                                         const std::function<void()> &handOverEditorFiles = {},
                                         bool *databaseWritten = nullptr);

// Open, after the dialog: copies the chosen file over "Data.mdb" and, with the
// label editor, the companions "<name>.sdb" and "<name>.dat" over the
// language's editor files in DataFolder (the second only when the first was
// copied). Failures are not reported; returns whether "Data.mdb" was replaced.
bool CopyOpenedProject(const ProjectFileContext &context, const QString &chosenPath);

// What to show when the chosen file fails the project rule before it is
// copied: the edition message for a file of another edition, else
// "Неверный формат файла базы данных. Выберите другой файл."; empty caption.
QList<ProjectMessage> OpenRefusalMessages(const ProjectOpenResult &checked);

// What to show when the load of an opened file returned loadResult: nothing
// for 0, nor for -255 (the load has shown the edition message itself).
// Otherwise the caller shows the message (empty caption) and makes a new
// empty project with CreateProjectFiles as New does.
QList<ProjectMessage> OpenFailureMessages(int loadResult);

// After an open, with the label editor: true when the editor's formats are to
// be read back ("Etikon" of "Driver.ini" is set and the folders exist).
bool ShouldReadEditorFormatsAfterOpen(const ProjectFileContext &context);

// "Люмора dd-mm-yyyy hh-nn-ss.mdb" for the save dialog.
QString ProposedProjectFileName(const QDateTime &now);

// Save, after the dialog: copies "Data.mdb" to the chosen path and, with the
// label editor, the language's editor files beside it as "<name>.sdb" and
// "<name>.dat". Returns the message to show: "База сохранена в файл: " + path,
// or an error when the database could not be copied. The caller loads the
// project again afterwards.
ProjectMessage SaveProjectCopy(const ProjectFileContext &context, const QString &chosenPath);
