// etikon: the label editor the hand-over starts. "--apply FILE" applies a
// list of edits to the template chosen by "-ID", saves and exits.

#include "EtikonStart.h"
#include "EtikonWindow.h"
#include "TemplatePicture.h"

#include "app/AppPaths.h"
#include "labels/editor/LabelFormatsDocument.h"
#include "labels/editor/LabelFormatsEdits.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>

namespace {

// Writes the message and a newline to stderr and hands back the exit code, so callers can return
// it in one statement.
int Fail(const QString &message, int code)
{
    QTextStream(stderr) << message << '\n';
    return code;
}

int Apply(const EtikonStart &start, const EtikonFiles &files)
{
    QFile editsFile(start.applyFile);
    if (!editsFile.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Невозможно открыть файл ") + start.applyFile, kEtikonFailed);
    // The edits file is read as UTF-8 and split on '\n' only. A trailing newline leaves one empty
    // last line, and a '\r' from CRLF endings stays at the end of each line.
    const QStringList lines = QString::fromUtf8(editsFile.readAll()).split(QLatin1Char('\n'));

    LabelFormatsDocument document;
    QString error;
    if (!document.Load(files.formatsPath, error))
        return Fail(error, kEtikonFailed);
    // The label height from the start request replaces the one loaded from the file before edits
    // run, as it does in window mode.
    document.SetLabelHeight(start.request.labelHeight);
    int current = document.TemplateIndexOf(start.request.templateId);
    // Edits apply to the template whose ID came from the start request. Any failure exits before
    // Save, so the file on disk stays unchanged.
    if (!ApplyLabelFormatsEdits(document, current, lines, error))
        return Fail(error, kEtikonFailed);
    if (!document.Save(files.formatsPath, error))
        return Fail(error, kEtikonFailed);
    return kEtikonOk;
}

} // namespace

int RunWindow(const EtikonStart &start, const EtikonFiles &files)
{
    LabelFormatsDocument document;
    QString error;
    if (!document.Load(files.formatsPath, error)) {
        QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), error);
        return kEtikonFailed;
    }
    document.SetLabelHeight(start.request.labelHeight);
    // The picture is declared before the window, so it outlives the window that draws through it.
    TemplatePicture picture(
        EtikonLanguageFolder(QCoreApplication::applicationDirPath(), files.lcid),
        files.lcid.toUInt(nullptr, 16));
    EtikonWindow window(document, files.formatsPath,
                        document.TemplateIndexOf(start.request.templateId), &picture);
    // Without a window manager "maximised" means nothing: take the screen.
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    return QApplication::exec() == 0 ? kEtikonOk : kEtikonFailed;
}

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    EtikonStart start;
    if (!start.Parse(arguments))
        return Fail(EtikonUsageText(), kEtikonUsage);

    // Apply mode needs only a QCoreApplication, so it runs without a display. It reports errors on
    // stderr rather than in a message box.
    if (!start.applyFile.isEmpty()) {
        QCoreApplication app(argc, argv);
        EtikonFiles files;
        QString error;
        // Both modes find their files through the same Driver.ini in the driver folder.
        if (!files.Locate(DriverFolder() + QStringLiteral("Driver.ini"), error))
            return Fail(error, kEtikonFailed);
        return Apply(start, files);
    }
    QApplication app(argc, argv);
    EtikonFiles files;
    QString error;
    if (!files.Locate(DriverFolder() + QStringLiteral("Driver.ini"), error)) {
        QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), error);
        return kEtikonFailed;
    }
    return RunWindow(start, files);
}
