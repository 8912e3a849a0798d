/*
 * Runs the scalesim executable from the directory named by LUMORA_BUILD_DIR as a child process for
 * one test, and later reads back what it wrote into its own temporary store folder. Start builds
 * the command line, optionally placing a launcher command in front, then reads standard output
 * until every requested side has reported its endpoint. The endpoint accessors and the three file
 * readers are only meaningful after a successful Start. Stop, also called by the destructor, ends
 * the child and reports whether it exited normally with code 0.
 */
#include "SimProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

SimProcess::~SimProcess()
{
    // Makes sure the child never outlives the test object; the exit result is dropped here.
    Stop();
}

bool SimProcess::Start(const QStringList &arguments)
{
    const QString program = qEnvironmentVariable("LUMORA_BUILD_DIR") + QStringLiteral("/scalesim");
    QStringList all = arguments;
    // The store switch goes after the caller's switches, so every run writes into this object's
    // own folder, which the reading methods below use.
    all << QStringLiteral("--store") << m_store.path();
    const bool wantTcp = arguments.contains(QStringLiteral("--tcp"));
    const bool wantSerial = arguments.contains(QStringLiteral("--serial"));
    const bool wantUdp = arguments.contains(QStringLiteral("--udp"));
    if (m_launcher.isEmpty()) {
        m_process.setProgram(program);
        m_process.setArguments(all);
    } else {
        // The launcher's first word becomes the program, and the rest of the launcher plus the
        // scalesim path come before the switches.
        m_process.setProgram(m_launcher.first());
        m_process.setArguments(m_launcher.mid(1) + QStringList{program} + all);
    }
    // Standard error goes straight to the test's own error output, so the loop below sees only
    // standard output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("cannot start ") + program;
        return false;
    }
    QByteArray output;
    // A single 10 s budget covers all side lines together, not each read.
    QDeadlineTimer deadline(10000);
    while ((wantTcp && m_tcp.isEmpty()) || (wantSerial && m_serial.isEmpty())
           || (wantUdp && m_udp.isEmpty())) {
        // waitForReadyRead also returns false when the child exits. The error keeps whatever was
        // printed, to show how far scalesim got.
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            m_error = QStringLiteral("scalesim did not report its sides: ")
                      + QString::fromLocal8Bit(output);
            return false;
        }
        output += m_process.readAllStandardOutput();
        // The whole accumulated output is split again on each pass, so a line that arrived in two
        // reads is parsed once it is complete; later lines overwrite earlier values.
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith("tcp "))
                m_tcp = QString::fromLocal8Bit(line.mid(4)).trimmed();
            else if (line.startsWith("serial "))
                m_serial = QString::fromLocal8Bit(line.mid(7)).trimmed();
            else if (line.startsWith("udp "))
                m_udp = QString::fromLocal8Bit(line.mid(4)).trimmed();
        }
    }
    return true;
}

bool SimProcess::Stop()
{
    // When the child has already ended, the exit status is reported without signalling again.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.terminate(); // SIGTERM to this process id
    // The child gets 5 s to exit after SIGTERM; after that it is killed, and the result is false
    // whatever it did.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
        return false;
    }
    // True only for an exit the child made itself with code 0; a crash or any other code gives
    // false.
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QList<QByteArray> SimProcess::ReceivedFrames() const
{
    QList<QByteArray> frames;
    // frames.log holds one hex-encoded frame per line. Empty lines are skipped, and a missing file
    // gives an empty list.
    QFile file(QDir(m_store.path()).filePath(QStringLiteral("frames.log")));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                frames << QByteArray::fromHex(line);
    }
    return frames;
}

QByteArray SimProcess::StoredFile(int type) const
{
    // The name comes from the type number, for example type 5 reads "5.bin". A missing file and an
    // empty file both give an empty array.
    QFile file(QDir(m_store.path()).filePath(QStringLiteral("%1.bin").arg(type)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList SimProcess::Commands() const
{
    QStringList lines;
    // Lines are kept as Latin-1 text; the tests compare them with the hex spelling of the command
    // bodies.
    QFile file(QDir(m_store.path()).filePath(QStringLiteral("commands.log")));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines << QString::fromLatin1(line);
    }
    return lines;
}
