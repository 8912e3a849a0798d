#pragma once

#include "goods/SheetReadResult.h"

#include <QLocale>
#include <QString>

// How the .xls reader process is run: FreeXL, which reads .xls (BIFF)
// workbooks, overruns its buffers on some damaged files, so it works in a
// process of its own (lumora-xls-reader) that may crash or hang without harm.
struct XlsReaderProcess
{
    QString program;
    // The reader is killed when it has not finished in this time.
    int deadlineMs = 120000;
    // ... or when it writes more than this.
    qint64 outputLimit = qint64(256) << 20;

    // lumora-xls-reader beside the running program or under ../lib/lumora/;
    // the environment variable LUMORA_XLS_READER names another one (tests,
    // which run from their own folder).
    static XlsReaderProcess Installed();
};

// Reads the used range of an .xls workbook's first worksheet: FreeXL cannot
// tell which sheet was active when the file was saved, so the result says so
// in its note when there are several. A reader that crashes, hangs, fails or
// answers nonsense makes the file Damaged; one that is missing ReaderMissing.
SheetReadResult ReadXlsSheet(const QString &path, const QLocale &locale);
SheetReadResult ReadXlsSheet(const QString &path, const QLocale &locale,
                             const XlsReaderProcess &reader);
