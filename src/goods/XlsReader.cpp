/*
 * Runs the separate .xls reader program on one file and turns its output into a sheet. The file's
 * absolute path is its only argument. Its standard output goes chunk by chunk to an
 * XlsReaderOutputDecoder, whose Finish gives the result only after a normal exit with code 0.
 * Overrunning the deadline or the output limit, a crash or a nonzero exit make the read Damaged.
 */
#include "goods/XlsReader.h"

#include "app/InstalledData.h"
#include "goods/XlsReaderOutput.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

namespace {

SheetReadResult Damaged(const QString &detail)
{
    return SheetReadResult::Failure(SheetReadError::Damaged, detail);
}

void Stop(QProcess &reader)
{
    // Kills the reader and waits until it has ended, so no reader is left running once a read is
    // given up.
    reader.kill();
    reader.waitForFinished(-1);
}

} // namespace

XlsReaderProcess XlsReaderProcess::Installed()
{
    XlsReaderProcess reader;
    reader.program = qEnvironmentVariable("LUMORA_XLS_READER");
    if (reader.program.isEmpty())
        reader.program = InstalledProgramPath(QStringLiteral("lumora-xls-reader"));
    return reader;
}

SheetReadResult ReadXlsSheet(const QString &path, const QLocale &locale)
{
    return ReadXlsSheet(path, locale, XlsReaderProcess::Installed());
}

SheetReadResult ReadXlsSheet(const QString &path, const QLocale &locale,
                             const XlsReaderProcess &reader)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return SheetReadResult::Failure(SheetReadError::Unreadable,
                                        QStringLiteral("cannot read the file"));
    const QString missing =
        QStringLiteral("the .xls reader %1 cannot be started").arg(reader.program);
    if (!QFileInfo(reader.program).isExecutable())
        return SheetReadResult::Failure(SheetReadError::ReaderMissing, missing);

    QProcess process;
    process.setProgram(reader.program);
    // An absolute path, so that no file name reads as an option.
    process.setArguments({info.absoluteFilePath()});
    // Neither stream is a pipe: the reader cannot wait on input, and unread error output cannot
    // fill up and block it.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // One timer covers starting, reading and exiting alike, so the whole run is bounded by
    // deadlineMs; once it expires every wait below returns at once.
    const QDeadlineTimer deadline(reader.deadlineMs);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(int(deadline.remainingTime())))
        return SheetReadResult::Failure(SheetReadError::ReaderMissing, missing);

    XlsReaderOutputDecoder decoder(locale);
    qint64 received = 0;
    for (;;) {
        if (!process.waitForReadyRead(int(deadline.remainingTime()))
            && process.state() != QProcess::NotRunning) {
            // Nothing more to read, or its output closed early: wait for the end.
            process.waitForFinished(int(deadline.remainingTime()));
        }
        // Read even after the reader has ended, so its last output reaches the decoder before the
        // loop stops.
        const QByteArray chunk = process.readAllStandardOutput();
        received += chunk.size();
        if (received > reader.outputLimit) {
            Stop(process);
            return Damaged(
                QStringLiteral("the .xls reader wrote more than %1 bytes").arg(reader.outputLimit));
        }
        decoder.Feed(chunk);
        if (process.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired()) {
            Stop(process);
            return Damaged(
                QStringLiteral("the .xls reader did not finish in %1 ms").arg(reader.deadlineMs));
        }
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return Damaged(QStringLiteral("the .xls reader crashed"));
    if (process.exitCode() != 0)
        return Damaged(
            QStringLiteral("the .xls reader failed with exit code %1").arg(process.exitCode()));
    return decoder.Finish();
}
