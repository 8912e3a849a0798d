#pragma once

#include "labels/editor/EditorPaths.h"

#include <QString>

// Outcome of copying the project's label-editor files to the editor's folder
// or back.
struct EditorFilesResult
{
    enum Status {
        Ok,
        NoFolders,   // MakerFolder missing, or DriverFolder / EditorFolder cannot be made
        UnsafeLcid,  // the driver's "LCID" is not a hexadecimal number
        CopyFailed,  // failedPath could not be read or written
        NoAppFolder, // both files copied, but "AppFolder" of "Driver.ini" is empty
    };
    Status status = NoFolders;
    QString failedPath;

    bool Succeeded() const { return status == Ok; }
};

// Copies the language's "db_*.sdb" to EditorFolder + LCID + "/db.sdb" and,
// only when that worked, "LabelFormats_*.dat" to EditorFolder +
// "LabelFormats.dat"; each copy replaces its target in one step. Creates
// EditorFolder and its LCID folder, which a fresh account lacks.
EditorFilesResult PrepareEditorFiles(const EditorPaths &paths);
// The same copies from the editor's folder back into the project folder.
EditorFilesResult ReturnEditorFiles(const EditorPaths &paths);
