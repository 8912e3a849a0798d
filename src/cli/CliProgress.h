#pragma once

#include <QTextStream>

// A progress line on a terminal ("\r12/26"); silent when the stream is not
// a terminal, so logs and pipes get only the messages.
class CliProgress
{
public:
    CliProgress(QTextStream &stream, int total);
    void Step();
    void Finish();

private:
    QTextStream &m_stream;
    int m_total;
    int m_done = 0;
    bool m_terminal;
};
