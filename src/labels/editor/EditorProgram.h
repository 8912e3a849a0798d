#pragma once

#include <QString>
#include <QStringList>

// How a run of the label editor ended.
struct EditorRunResult
{
    enum Outcome {
        Ended,         // started and ended by itself (any exit code)
        FailedToStart, // missing or not executable; errorText is the system's text
        Crashed,       // started, then ended abnormally
    };
    Outcome outcome = FailedToStart;
    QString errorText;
};

// Starts program with arguments directly (no shell) and waits until it has
// ended. Blocks the calling thread: the window hides itself meanwhile.
EditorRunResult RunEditorProgram(const QString &program, const QStringList &arguments);
