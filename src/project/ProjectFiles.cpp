/*
 * Turns the project actions new, demo, open and save into file moves and the messages to show
 * about them. New and demo write stored images, the editor files first and then the database,
 * through WriteStoredImage. Open and save copy "Data.mdb" between the data folder and the chosen
 * path. With the label editor they also copy two companion files, named on the data-folder side by
 * the language pair that the LCID in "Driver.ini" chooses, and on the other side by the chosen
 * file's stem plus ".sdb" or ".dat". Failures come back as ProjectMessage values in the order they
 * arose.
 */
#include "project/ProjectFiles.h"

#include "app/FileWriting.h"
#include "app/IniFile.h"
#include "app/LeftoverTemporaryFiles.h"
#include "project/ProjectImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// One stored label-editor image and the name it takes in the data folder.
struct EditorFileImage
{
    const char *image;
    const char *fileName;
    const char *messageName; // the name a failure message gives
};

const EditorFileImage kEmptyEditorFiles[] = {
    {"LabelBaseRu", "db_ru.sdb", "db_ru.sdb"},
    {"LabelBaseEn", "db_en.sdb", "db_en.sdb"},
    {"LabelDataRu", "LabelFormats_ru.dat", "LabelFormats_ru.dat"},
    {"LabelDataEn", "LabelFormats_en.dat", "LabelFormats_en.dat"},
};

// fileName matches kEmptyEditorFiles row by row, so a demo overwrites the same four files a new
// project writes; only messageName differs, naming the demo file in the failure text.
const EditorFileImage kDemoEditorFiles[] = {
    {"LabelDemoBaseRu", "db_ru.sdb", "db_demo_ru.sdb"},
    {"LabelDemoBaseEn", "db_en.sdb", "db_demo_en.sdb"},
    {"LabelDemoDataRu", "LabelFormats_ru.dat", "LabelFormatsDemo_ru.dat"},
    {"LabelDemoDataEn", "LabelFormats_en.dat", "LabelFormatsDemo_en.dat"},
};

ProjectMessage Error(const QString &text, const QString &caption = QStringLiteral("Ошибка"))
{
    return {text, caption, ProjectMessage::Error};
}

// The name without its ".mdb" extension; a name with another ending is kept whole.
QString StemOf(const QString &name)
{
    // Compared case-insensitively: "Shop.MDB" gives "Shop", while "Shop.db" stays whole, so its
    // companions become "Shop.db.sdb" and "Shop.db.dat".
    const QString extension = QStringLiteral(".mdb");
    return name.endsWith(extension, Qt::CaseInsensitive) ? name.left(name.size() - extension.size())
                                                         : name;
}

} // namespace

QString OpenProjectDialogTitle()
{
    return QStringLiteral("Открыть файл базы");
}
QString SaveProjectDialogTitle()
{
    return QStringLiteral("Сохранить файл базы");
}
QString ProjectDialogFilter()
{
    return QStringLiteral("Файл базы (*.mdb)");
}
QString ProjectDefaultSuffix()
{
    return QStringLiteral("mdb");
}
QString SaveQuestionText()
{
    return QStringLiteral("Сохранить текущий проект в файл?");
}
QString SaveQuestionCaption()
{
    return QStringLiteral("Запрос на сохранение проекта");
}

EditorFilePair EditorFilesForLcid(const QString &lcid)
{
    // An exact text match: "0419" or " 419" selects the English pair.
    if (lcid == QStringLiteral("419"))
        return {QStringLiteral("db_ru.sdb"), QStringLiteral("LabelFormats_ru.dat")};
    return {QStringLiteral("db_en.sdb"), QStringLiteral("LabelFormats_en.dat")};
}

QString DriverLcid(const QString &driverFolder)
{
    // The default "419" means a missing file or key selects the Russian pair.
    return IniFile(driverFolder + QStringLiteral("Driver.ini"))
        .Read(QStringLiteral("Settings"), QStringLiteral("LCID"), QStringLiteral("419"));
}

QList<ProjectMessage> WriteEditorFiles(const QString &dataFolder, ProjectKind kind)
{
    QList<ProjectMessage> messages;
    for (const EditorFileImage &file :
         kind == ProjectKind::Demo ? kDemoEditorFiles : kEmptyEditorFiles) {
        // A failed write adds its message and the loop goes on, so the other files are still
        // written.
        if (!WriteStoredImage(QString::fromLatin1(file.image),
                              dataFolder + QString::fromLatin1(file.fileName)))
            messages << Error(QStringLiteral("Невозможно открыть файл ") + dataFolder
                              + QString::fromLatin1(file.messageName));
    }
    return messages;
}

QList<ProjectMessage> CreateProjectFiles(const ProjectFileContext &context, ProjectKind kind,
                                         const std::function<void()> &handOverEditorFiles,
                                         bool *databaseWritten)
{
    QList<ProjectMessage> messages;
    // "Data.mdb" is not deleted first: the image replaces it whole or not at
    // all, and a failed write must not cost the user the working project.

    const bool demo = kind == ProjectKind::Demo;
    if (context.HasLabelEditor()) {
        messages << WriteEditorFiles(context.dataFolder, kind);
        // The hand-over runs even when some editor files failed to write, and always before the
        // database image is written.
        if (handOverEditorFiles)
            handOverEditorFiles();
    }
    const QString image =
        demo ? DemoProjectImageName(context.edition) : EmptyProjectImageName(context.edition);
    const bool written = WriteStoredImage(image, context.DatabasePath());
    // This text builds the same path as DatabasePath.
    if (!written)
        messages << Error(QStringLiteral("Невозможно создать файл базы данных: ")
                          + context.dataFolder + QStringLiteral("Data.mdb"));
    if (databaseWritten)
        *databaseWritten = written;
    return messages;
}

bool CopyOpenedProject(const ProjectFileContext &context, const QString &chosenPath)
{
    // The database is copied first, and its result alone is returned; companion copies neither
    // change it nor report failures.
    const bool replaced = CopyFileReplacing(chosenPath, context.DatabasePath());

    // Unlike a save, an open creates a missing driver folder, but only when the maker folder
    // exists, because && stops before mkpath otherwise.
    if (context.HasLabelEditor() && QDir(context.makerFolder).exists()
        && QDir().mkpath(context.driverFolder)) {
        const EditorFilePair pair = EditorFilesForLcid(DriverLcid(context.driverFolder));
        // The stem keeps the directory: "/x/Shop.mdb" gives companions "/x/Shop.sdb" and
        // "/x/Shop.dat".
        const QString stem = StemOf(chosenPath);
        // The formats file is copied only after the database companion was, so a project saved
        // without companions leaves both editor files as they were.
        if (CopyFileReplacing(stem + QStringLiteral(".sdb"), context.dataFolder + pair.database))
            CopyFileReplacing(stem + QStringLiteral(".dat"), context.dataFolder + pair.formats);
    }
    return replaced;
}

QList<ProjectMessage> OpenFailureMessages(int loadResult)
{
    // 0 is a load that worked; for -255 the load has already shown its own message.
    if (loadResult == 0 || loadResult == -255)
        return {};
    return {Error(QStringLiteral("Неверный формат файла базы данных. Выберите другой файл."),
                  QString())};
}

QList<ProjectMessage> OpenRefusalMessages(const ProjectOpenResult &checked)
{
    if (checked.IsUsable())
        return {};
    // A file of another edition carries its own text; any other refusal falls through to the
    // generic format message, with its status passed as the load result.
    if (checked.status == ProjectOpenResult::ForeignEdition)
        return {Error(checked.message, QString())};
    return OpenFailureMessages(checked.status);
}

bool ShouldReadEditorFormatsAfterOpen(const ProjectFileContext &context)
{
    // Neither folder is created here; both must already exist.
    if (!context.HasLabelEditor() || !QDir(context.makerFolder).exists()
        || !QDir(context.driverFolder).exists())
        return false;
    // Any non-empty "Etikon" value counts, whatever its content.
    return !IniFile(context.driverFolder + QStringLiteral("Driver.ini"))
                .Read(QStringLiteral("Settings"), QStringLiteral("Etikon"), QString())
                .isEmpty();
}

QString ProposedProjectFileName(const QDateTime &now)
{
    // The fields are zero-padded two digits, four for the year, with the hour on the 24-hour
    // clock.
    return QStringLiteral("Люмора ") + now.toString(QStringLiteral("dd-MM-yyyy hh-mm-ss"))
           + QStringLiteral(".mdb");
}

ProjectMessage SaveProjectCopy(const ProjectFileContext &context, const QString &chosenPath)
{
    // A save writes an unnamed file (QSaveFile), but the folder may hold
    // what a killed export left there.
    RemoveLeftoverTemporaryFiles(QFileInfo(chosenPath).absolutePath());
    // When the database copy fails, the companions are not copied either.
    if (!CopyFileReplacing(context.DatabasePath(), chosenPath))
        return Error(QStringLiteral("Невозможно создать файл базы данных: ") + chosenPath);

    // Here the driver folder must already exist; a save does not create it.
    if (context.HasLabelEditor() && QDir(context.makerFolder).exists()
        && QDir(context.driverFolder).exists()) {
        const EditorFilePair pair = EditorFilesForLcid(DriverLcid(context.driverFolder));
        const QFileInfo chosen(chosenPath);
        // "C:/out/Shop.mdb" gives the stem "C:/out/Shop", so the companions become
        // "C:/out/Shop.sdb" and "C:/out/Shop.dat".
        const QString stem = chosen.dir().filePath(StemOf(chosen.fileName()));
        if (CopyFileReplacing(context.dataFolder + pair.database, stem + QStringLiteral(".sdb")))
            CopyFileReplacing(context.dataFolder + pair.formats, stem + QStringLiteral(".dat"));
    }
    // Reports success even when a companion copy failed, because those results are not checked.
    return {QStringLiteral("База сохранена в файл: ") + chosenPath,
            QStringLiteral("Результат сохранения"), ProjectMessage::Information};
}
