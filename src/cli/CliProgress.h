#pragma once

#include "upload/UploadProgress.h"

#include <QTextStream>

// The upload's progress line on a terminal ("\rName (connection): 12/26 parts,
// 46%"), rewritten as parts end and as blocks of a file go; silent when the
// stream is not a terminal, so logs and pipes get only the messages.
class CliProgress
{
public:
    CliProgress(QTextStream &stream, int parts);
    // For tests: whether the stream counts as a terminal.
    CliProgress(QTextStream &stream, int parts, bool terminal);

    void ScaleStarted(const UploadTarget &target);
    void BlocksSent(const UploadTarget &target, int sent, int count);
    void Step(const UploadTarget &target);
    void Finish();

private:
    void Show();

    QTextStream &m_stream;
    UploadProgress m_progress;
    bool m_terminal;
    bool m_shown = false;
    int m_lastWidth = 0;
};
