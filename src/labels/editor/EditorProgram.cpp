/*
 * Runs the editor as a child process and waits for it without a time limit, then sorts the run
 * into failed to start, crashed, or ended.
 */
#include "labels/editor/EditorProgram.h"

#include <QProcess>

EditorRunResult RunEditorProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // With forwarded channels the child's output goes to this program's own output, so no pipe can
    // fill up during the wait.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return {EditorRunResult::FailedToStart, process.errorString()};
    // The exit code is not looked at; only a crash exit is told apart.
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::CrashExit)
        return {EditorRunResult::Crashed, process.errorString()};
    return {EditorRunResult::Ended, QString()};
}
