/*
 * Opens the serial end the simulator listens on and starts a detached thread that serves it. The
 * end is either a new pseudo-terminal master or a named device, and it is put in raw 57600-baud
 * mode first. The thread reads bytes, cuts them into frames with a FrameAssembler, and passes each
 * frame to the shared ScaleSimulator's Handle and then Deliver. The loop never returns, so it
 * keeps reading the same descriptor until the process exits.
 */
#include "SerialSide.h"

#include "FrameAssembler.h"
#include "ScaleSimulator.h"
#include "WriteAll.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Raw mode turns off line editing, echo and character translation, so protocol bytes pass
// unchanged. CLOCAL makes the terminal ignore modem control lines, and CREAD enables the receiver.
bool MakeRaw(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&tio, B57600);
    cfsetospeed(&tio, B57600);
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

bool SerialSide::Start(const QString &device, QString &path, QString &error)
{
    if (device.isEmpty()) {
        // With no device named, the simulator takes the master end; grantpt and unlockpt must
        // succeed before the slave path from ptsname can be opened.
        m_fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0) {
            error = QStringLiteral("serial: no pseudo-terminal: ")
                    + QString::fromLocal8Bit(strerror(errno));
            return false;
        }
        const char *name = ptsname(m_fd);
        if (!name) {
            error = QStringLiteral("serial: ptsname failed");
            return false;
        }
        path = QString::fromLocal8Bit(name);
        // The slave is opened and made raw here too, so a link that opens the printed path later
        // finds raw 57600 settings already in place.
        m_slaveFd = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_slaveFd < 0 || !MakeRaw(m_slaveFd)) {
            error = QStringLiteral("serial: cannot set up ") + path;
            return false;
        }
    } else {
        path = device;
        m_fd = open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0 || !MakeRaw(m_fd)) {
            error = QStringLiteral("serial: cannot open ") + device + QStringLiteral(": ")
                    + QString::fromLocal8Bit(strerror(errno));
            return false;
        }
    }
    std::thread([this] { Loop(); }).detach();
    return true;
}

void SerialSide::Loop()
{
    FrameAssembler assembler;
    char buffer[4096];
    auto write = [this](const char *data, qsizetype length) {
        return WriteAll(m_fd, data, length);
    };
    for (;;) {
        const ssize_t n = read(m_fd, buffer, sizeof(buffer));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A read of 0 or an error other than EINTR/EAGAIN lands here; the 100 ms poll is a pause
        // before retrying, so the loop does not spin.
        if (n <= 0) {
            // A device that went away: keep the process alive for its signal.
            pollfd p{m_fd, POLLIN, 0};
            poll(&p, 1, 100);
            continue;
        }
        assembler.Append(buffer, n);
        // One read may hold several frames or part of one; Next returns an empty array when no
        // whole frame is buffered. Unlike the TCP side, reply.close is ignored here.
        for (QByteArray frame = assembler.Next(); !frame.isEmpty(); frame = assembler.Next())
            m_simulator.Deliver(m_simulator.Handle(frame), write);
    }
}
