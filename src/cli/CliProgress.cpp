/*
 * Shows upload progress as one line that is rewritten in place with carriage returns, but only
 * when it is told the output is a terminal; the two-argument constructor asks isatty about
 * standard error. The counting is left to m_progress: each callback updates it and then redraws,
 * and BlocksSent redraws only when the value moved. Finish ends the line with a newline when
 * anything was shown.
 */
#include "cli/CliProgress.h"

#include <unistd.h>

CliProgress::CliProgress(QTextStream &stream, int parts)
    : CliProgress(stream, parts, ::isatty(STDERR_FILENO) == 1)
{
}

CliProgress::CliProgress(QTextStream &stream, int parts, bool terminal)
    : m_stream(stream), m_progress(parts), m_terminal(terminal)
{
}

void CliProgress::ScaleStarted(const UploadTarget &target)
{
    m_progress.ScaleStarted(target);
    Show();
}

void CliProgress::BlocksSent(const UploadTarget &target, int sent, int count)
{
    const int before = m_progress.Value();
    m_progress.BlocksSent(sent, count, target.connection);
    // Redrawing only when the value changes keeps per-block calls from rewriting the line over and
    // over.
    if (m_progress.Value() != before)
        Show();
}

void CliProgress::Step(const UploadTarget &target)
{
    m_progress.StepDone(target.connection);
    Show();
}

void CliProgress::Finish()
{
    if (m_terminal && m_shown) {
        m_stream << '\n';
        m_stream.flush();
        m_shown = false;
    }
}

void CliProgress::Show()
{
    // Nothing is drawn when the output is not a terminal, and m_shown then stays false, so Finish
    // writes no newline either.
    if (!m_terminal)
        return;
    const QString line = QStringLiteral("%1: %2/%3 parts, %4%")
                             .arg(m_progress.ScaleLabel())
                             .arg(m_progress.PartsDone())
                             .arg(m_progress.Parts())
                             .arg(m_progress.Percent());
    // Blanks over the rest of a longer line before it (another scale's name).
    m_stream << '\r' << line << QString(qMax(0, m_lastWidth - int(line.size())), QLatin1Char(' '));
    m_stream.flush();
    // For example, after a 30-character line, a 25-character one is followed by 5 blanks.
    m_lastWidth = int(line.size());
    m_shown = true;
}
