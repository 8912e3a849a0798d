/*
 * Drives one serial device through the POSIX terminal interface. OpenComm maps PortNo to a device,
 * opens it non-blocking for exclusive use, sets raw 8N1 at a listed baud and chooses how RTS
 * follows transmission, so PortNo must be set before OpenComm. CloseComm restores the RS-485
 * settings, drops exclusive use and closes the device, and the destructor calls it. ReadComm waits
 * with poll under a per-call deadline and a limit on the gap between bytes, and ReadByte and
 * ReadComChunk wrap it. WriteComm raises RTS around the write when RTS is driven by hand.
 */
#include "link/SerialTransport.h"

#include "link/SerialPortMap.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// OpenComm copies a whole serial_rs485 into m_savedRs485, and the build stops if the struct grows
// past 32 bytes.
static_assert(sizeof(serial_rs485) <= 32, "saved RS-485 state buffer too small");

// Rounded up, so a wait never ends before its deadline.
int RemainingMs(Clock::time_point deadline)
{
    // Example: 0.3 ms left gives 1, so poll still waits instead of returning at once.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Any other baud makes OpenComm fail.
bool BaudToSpeed(int baud, speed_t &speed)
{
    switch (baud) {
    case 1200:
        speed = B1200;
        return true;
    case 2400:
        speed = B2400;
        return true;
    case 4800:
        speed = B4800;
        return true;
    case 9600:
        speed = B9600;
        return true;
    case 19200:
        speed = B19200;
        return true;
    case 38400:
        speed = B38400;
        return true;
    case 57600:
        speed = B57600;
        return true;
    case 115200:
        speed = B115200;
        return true;
    default:
        return false;
    }
}

} // namespace

SerialTransport::SerialTransport(QMap<QString, QString> portOverrides)
    : m_overrides(std::move(portOverrides))
{
}

SerialTransport::~SerialTransport()
{
    CloseComm();
}

bool SerialTransport::OpenComm(int inputQueue, int outputQueue, int baud)
{
    Q_UNUSED(inputQueue);
    Q_UNUSED(outputQueue);
    // Reopening first closes whatever this object had open.
    CloseComm();
    m_device = SerialPortMap::DeviceFor(PortNo, m_overrides);
    if (m_device.isEmpty())
        return false;
    const QByteArray path = m_device.toLocal8Bit();
    m_fd = open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // From here on a false return leaves the descriptor open; the next CloseComm or OpenComm
    // closes it.
    if (m_fd < 0)
        return false;
    // Exclusive use: another program holding the port makes the open fail.
    if (!isatty(m_fd) || flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    // Remembered so that CloseComm clears the flag it set.
    m_exclusive = ioctl(m_fd, TIOCEXCL) == 0;

    speed_t speed;
    termios tio{};
    if (!BaudToSpeed(baud, speed) || tcgetattr(m_fd, &tio) != 0)
        return false;
    // Raw mode, 8 data bits, no parity, one stop bit, no hardware or software flow control; CLOCAL
    // lets the port work without carrier.
    cfmakeraw(&tio);
    tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With VMIN and VTIME at 0, read returns at once with whatever is there, and all waiting is
    // done by poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0
        || tcsetattr(m_fd, TCSANOW, &tio) != 0)
        return false;
    // Drops bytes left over from before the open, in both directions.
    tcflush(m_fd, TCIOFLUSH);

    // Modem lines: pseudo-terminals have none, so these steps are best effort.
    int dtr = TIOCM_DTR;
    ioctl(m_fd, TIOCMBIS, &dtr);
    m_rts = RtsControl::None;
    serial_rs485 rs485{};
    // When the driver supports RS-485, it raises RTS itself during each transmission; the old
    // settings are kept for CloseComm.
    if (ioctl(m_fd, TIOCGRS485, &rs485) == 0) {
        memcpy(m_savedRs485, &rs485, sizeof(rs485));
        serial_rs485 toggle = rs485;
        toggle.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
        toggle.flags &= ~static_cast<__u32>(SER_RS485_RTS_AFTER_SEND);
        if (ioctl(m_fd, TIOCSRS485, &toggle) == 0) {
            m_rts = RtsControl::Driver;
            m_restoreRs485 = true;
        }
    }
    int lines = 0;
    // Without RS-485, if the modem lines can be read, RTS is kept low and WriteComm raises it only
    // while sending.
    if (m_rts == RtsControl::None && ioctl(m_fd, TIOCMGET, &lines) == 0) {
        m_rts = RtsControl::Manual;
        SetRts(false);
    }
    return true;
}

void SerialTransport::CloseComm()
{
    if (m_fd >= 0) {
        if (m_restoreRs485)
            ioctl(m_fd, TIOCSRS485, m_savedRs485);
        // The exclusive flag outlives this descriptor while another one holds
        // the line (the simulator's pseudo-terminal does), so drop it here.
        if (m_exclusive)
            ioctl(m_fd, TIOCNXCL);
        close(m_fd);
    }
    m_fd = -1;
    m_exclusive = false;
    m_rts = RtsControl::None;
    m_restoreRs485 = false;
}

void SerialTransport::SetRts(bool raised)
{
    int rts = TIOCM_RTS;
    ioctl(m_fd, raised ? TIOCMBIS : TIOCMBIC, &rts);
}

int SerialTransport::ReadComm(char *buffer, int count)
{
    if (m_fd < 0 || count <= 0)
        return 0;
    const auto start = Clock::now();
    const auto callDeadline = start + std::chrono::milliseconds(ReadCallMs);
    int got = 0;
    Clock::time_point lastByte{};
    while (got < count) {
        // Before the first byte only the call deadline applies. After it, the wait also ends
        // ByteGapMs after the last byte, so a reply is returned once the line falls silent.
        auto deadline = callDeadline;
        if (got > 0) {
            const auto gapDeadline = lastByte + std::chrono::milliseconds(ByteGapMs);
            if (gapDeadline < deadline)
                deadline = gapDeadline;
        }
        const int wait = RemainingMs(deadline);
        pollfd p{m_fd, POLLIN, 0};
        const int r = poll(&p, 1, wait);
        if (r < 0 && errno == EINTR)
            continue;
        // 0 is a timeout and a negative value a failure other than an interrupt; either way, what
        // has come so far is returned.
        if (r <= 0)
            break;
        const ssize_t n = read(m_fd, buffer + got, static_cast<size_t>(count - got));
        if (n > 0) {
            got += static_cast<int>(n);
            lastByte = Clock::now();
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // A hung-up line delivers nothing: wait out the call like a silent one.
        if (got == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(RemainingMs(callDeadline)));
        break;
    }
    return got;
}

int SerialTransport::ReadByte(char *byte)
{
    return ReadComm(byte, 1);
}

QByteArray SerialTransport::ReadComChunk(int maxBytes)
{
    QByteArray chunk(maxBytes, '\0');
    chunk.resize(ReadComm(chunk.data(), maxBytes));
    return chunk;
}

int SerialTransport::WriteComm(const char *bytes, int count)
{
    if (m_fd < 0 || count <= 0)
        return 0;
    // The write may wait for room up to 2 ms per byte plus 2 ms, so 8 bytes allow 18 ms; past
    // that, a short count is returned.
    const auto deadline = Clock::now() + std::chrono::milliseconds(2 * count + 2);
    if (m_rts == RtsControl::Manual)
        SetRts(true);
    int written = 0;
    while (written < count) {
        const ssize_t n = write(m_fd, bytes + written, static_cast<size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{m_fd, POLLOUT, 0};
            if (poll(&p, 1, RemainingMs(deadline)) > 0 && (p.revents & POLLOUT))
                continue;
        }
        break;
    }
    if (m_rts == RtsControl::Manual) {
        // tcdrain waits until every byte has left the port, so RTS drops only after the last one.
        tcdrain(m_fd);
        SetRts(false);
    }
    return written;
}
