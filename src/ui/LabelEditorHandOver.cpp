/*
 * Runs the external label editor on a template and brings its work back into the project.
 * ButtonChangeMainLabelClick copies the editor files out, hides the host window, and points the
 * driver's application folder at the editor while it runs. Afterwards it checks the formats file
 * the editor left and returns the files to the project folder. It then imports the formats into
 * the project database and asks the host to reload. Each failure shows one message and stops
 * before the later steps. HandOverEditorFilesAtLoad does the copy and import silently at a project
 * load.
 */
#include "ui/LabelEditorHandOver.h"

#include "labels/editor/EditorFiles.h"
#include "labels/editor/EditorLabelFormatsImport.h"
#include "labels/editor/EditorProgram.h"
#include "ui/Dialogs.h"

namespace {

const QString kDataCaption = QStringLiteral("Ошибка обработки данных");
const QString kRestored =
    QStringLiteral(" База шаблонов восстановлена к предыдущему состоянию, все изменения отменены.");

// The message for a refused read-back, or an empty text for success.
QString CheckMessage(int code)
{
    // Any code other than the four named ones, including a missing file, falls to the last
    // message.
    switch (code) {
    case kEditorImportOk:
        return QString();
    case kEditorImportTooFew:
        return QStringLiteral("Ошибка: количество шаблонов этикеток меньше 10.") + kRestored;
    case kEditorImportRenamed:
        return QStringLiteral("Ошибка: названия шаблонов этикеток были изменены.") + kRestored;
    case kEditorImportCut:
        return QStringLiteral("Ошибка: файл шаблонов этикеток повреждён или обрезан.") + kRestored;
    default:
        return QStringLiteral("Ошибка: редактор этикеток не оставил файл шаблонов.") + kRestored;
    }
}

} // namespace

void ButtonChangeMainLabelClick(LabelEditorHost &host, const EditorPaths &paths,
                                EditorTemplateBlock block, int pressedButton, int labelHeight)
{
    const EditorFilesResult prepared = PrepareEditorFiles(paths);
    // Only a failed copy is reported; any other unsuccessful status returns with no message.
    if (prepared.status == EditorFilesResult::CopyFailed) {
        Dialogs::Error(host.Window(),
                       QStringLiteral("Невозможно открыть файл ") + prepared.failedPath,
                       QStringLiteral("Ошибка"));
        return;
    }
    if (!prepared.Succeeded())
        return;

    host.HideWhileEditorRuns();
    const QStringList arguments = EditorCommandLine(labelHeight, block, pressedButton);
    // The driver's folder before the run is kept, or the editor folder when none was stored, and
    // it is written back once the editor ends.
    QString remembered = DriverAppFolder(paths);
    if (remembered.isEmpty())
        remembered = paths.editorFolder;
    WriteDriverAppFolder(paths, paths.editorFolder);
    const EditorRunResult run = RunEditorProgram(DriverEditorProgram(paths), arguments);
    WriteDriverAppFolder(paths, remembered);
    // The window comes back whatever the editor's outcome, before any message is shown.
    host.ShowAfterEditor();

    if (run.outcome == EditorRunResult::FailedToStart)
        Dialogs::Error(host.Window(), run.errorText, QStringLiteral("Ошибка"));
    if (run.outcome == EditorRunResult::Crashed) {
        Dialogs::Error(host.Window(),
                       QStringLiteral("Редактор этикеток завершился аварийно.") + kRestored,
                       kDataCaption);
        return;
    }
    // The check runs on the formats file before anything returns to the project, so a refused
    // result leaves the project files as they were.
    const QString refused = CheckMessage(CheckEditorLabelFormats(paths.EditorFormatsPath()));
    if (!refused.isEmpty()) {
        Dialogs::Error(host.Window(), refused, kDataCaption);
        return;
    }
    // Back into the project folder first: otherwise the next load would copy
    // the old files out again and silently undo the edit.
    const EditorFilesResult returned = ReturnEditorFiles(paths);
    if (!returned.Succeeded()) {
        Dialogs::Error(host.Window(),
                       QStringLiteral("Невозможно сохранить файл ") + returned.failedPath
                           + kRestored,
                       kDataCaption);
        return;
    }
    QSqlDatabase db = host.ProjectDatabase();
    const EditorImportResult imported =
        ImportEditorLabelFormats(db, paths.EditorFormatsPath(), labelHeight);
    // A database error text, when there is one, is shown in place of the generic message for the
    // code.
    if (imported.code != kEditorImportOk) {
        Dialogs::Error(host.Window(),
                       imported.databaseError.isEmpty() ? CheckMessage(imported.code)
                                                        : imported.databaseError,
                       kDataCaption);
        return;
    }
    host.ReloadAfterEditor();
}

void HandOverEditorFilesAtLoad(QSqlDatabase db, const EditorPaths &paths, int labelHeight)
{
    // The import result is not looked at; a load goes on whatever it returns.
    if (PrepareEditorFiles(paths).Succeeded())
        ImportEditorLabelFormats(db, paths.EditorFormatsPath(), labelHeight);
}
