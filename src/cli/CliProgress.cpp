#include "cli/CliProgress.h"

#include <unistd.h>

CliProgress::CliProgress(QTextStream &stream, int total)
    : m_stream(stream), m_total(total), m_terminal(::isatty(STDERR_FILENO) == 1)
{
}

void CliProgress::Step()
{
    ++m_done;
    if (m_terminal) {
        m_stream << '\r' << m_done << '/' << m_total;
        m_stream.flush();
    }
}

void CliProgress::Finish()
{
    if (m_terminal && m_done > 0) {
        m_stream << '\n';
        m_stream.flush();
    }
}
