/*
 * Copies the label database and the label formats file between the project folder and the editor's
 * folder, in either direction, through one shared routine. It checks the folders, creates the
 * missing ones and validates the driver's LCID before it becomes part of a path. It then copies
 * the database, then the formats file, and finally requires an AppFolder.
 */
#include "labels/editor/EditorFiles.h"

#include "app/FileWriting.h"
#include "project/ProjectFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

enum class Direction { ToEditor, ToProject };

EditorFilesResult Failed(EditorFilesResult::Status status, const QString &path = QString())
{
    return {status, path};
}

// The file a failed copy names: the source when it cannot be read, else the target.
QString FailedCopyPath(const QString &source, const QString &target)
{
    const QFileInfo info(source);
    // A source that is missing or unreadable is the path reported; when the source reads fine, the
    // target is reported instead.
    return info.isFile() && info.isReadable() ? target : source;
}

EditorFilesResult CopyEditorFiles(const EditorPaths &paths, Direction direction)
{
    if (!QFileInfo(paths.makerFolder).isDir())
        return Failed(EditorFilesResult::NoFolders);
    QDir().mkpath(paths.driverFolder);
    if (!QFileInfo(paths.driverFolder).isDir())
        return Failed(EditorFilesResult::NoFolders);

    const QString lcid = DriverEditorLcid(paths);
    // Checked before lcid is used as a folder name under EditorFolder.
    if (!IsFolderSafeLcid(lcid))
        return Failed(EditorFilesResult::UnsafeLcid);
    const QString lcidFolder = paths.editorFolder + lcid + QLatin1Char('/');
    QDir().mkpath(lcidFolder);
    if (!QFileInfo(lcidFolder).isDir())
        return Failed(EditorFilesResult::NoFolders);

    const EditorFilePair pair = EditorFilesForLcid(lcid);
    const QString projectSide[2] = {paths.projectFolder + pair.database,
                                    paths.projectFolder + pair.formats};
    const QString editorSide[2] = {lcidFolder + QStringLiteral("db.sdb"),
                                   paths.EditorFormatsPath()};
    // Index 0 is the database and index 1 the formats file; the loop stops at the first failed
    // copy, so the formats file is not copied when the database copy fails.
    for (int i = 0; i < 2; ++i) {
        const QString &source = direction == Direction::ToEditor ? projectSide[i] : editorSide[i];
        const QString &target = direction == Direction::ToEditor ? editorSide[i] : projectSide[i];
        if (!CopyFileReplacing(source, target))
            return Failed(EditorFilesResult::CopyFailed, FailedCopyPath(source, target));
    }
    // Checked only after both copies, so NoAppFolder comes with the files already copied.
    if (DriverAppFolder(paths).isEmpty())
        return Failed(EditorFilesResult::NoAppFolder);
    return {EditorFilesResult::Ok, QString()};
}

} // namespace

EditorFilesResult PrepareEditorFiles(const EditorPaths &paths)
{
    return CopyEditorFiles(paths, Direction::ToEditor);
}

EditorFilesResult ReturnEditorFiles(const EditorPaths &paths)
{
    return CopyEditorFiles(paths, Direction::ToProject);
}
