#pragma once

#include <QSqlDatabase>
#include <QString>

// Results of ImportEditorLabelFormats.
enum EditorImportCode {
    kEditorImportOk = 0,
    kEditorImportMissing = -1,       // no file
    kEditorImportTooShort = -2,      // 6 bytes or less
    kEditorImportRenamed = -3,       // a template name changed, or the ten are out of order
    kEditorImportTooFew = -4,        // fewer than 10 templates
    kEditorImportCut = -5,           // a cut or invalid record before the tenth template ended
    kEditorImportDatabaseError = -6, // the tables refused the change; databaseError says why
};

struct EditorImportResult
{
    int code = kEditorImportMissing;
    QString databaseError;
};

// The checks of ImportEditorLabelFormats alone: its result, writing nothing.
int CheckEditorLabelFormats(const QString &filePath);

// Replaces MainTemplates and TotalTemplates by the first ten templates of the
// label editor's file: five main, then five total, Button 1 to 5 each, ID =
// position in the file, FormatHeight = formatHeight, LabelID = FormatNumber.
// Everything is checked before anything changes, and the change is one
// transaction: any failure leaves both tables as they were.
EditorImportResult ImportEditorLabelFormats(QSqlDatabase &db, const QString &filePath,
                                            int formatHeight);
