#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstdint>

// Serial port of the link over termios. A read call returns when it has the
// requested count, when more than 300 ms pass between two bytes once the
// first has arrived, or 500 ms after it began, whichever comes first.
class SerialTransport
{
public:
    static constexpr int ByteGapMs = 300;
    static constexpr int ReadCallMs = 500;
    static constexpr int ChunkSize = 2000;

    explicit SerialTransport(QMap<QString, QString> portOverrides = {});
    ~SerialTransport();
    SerialTransport(const SerialTransport &) = delete;
    SerialTransport &operator=(const SerialTransport &) = delete;

    // Port number set before OpenComm; "COM" + PortNo names the device.
    uint16_t PortNo = 0;

    // Opens the device of PortNo: exclusive, 8N1, raw, DTR raised, RTS raised
    // only while transmitting where the driver allows it, no flow control.
    // The queue sizes are the kernel's own on Linux and are not set.
    bool OpenComm(int inputQueue, int outputQueue, int baud);
    void CloseComm();
    bool IsOpen() const { return m_fd >= 0; }
    QString DevicePath() const { return m_device; }

    int ReadByte(char *byte);
    // One read call for up to maxBytes.
    QByteArray ReadComChunk(int maxBytes = ChunkSize);
    int WriteComm(const char *bytes, int count);
    int ReadComm(char *buffer, int count);

private:
    enum class RtsControl { None, Driver, Manual };

    void SetRts(bool raised);

    QMap<QString, QString> m_overrides;
    int m_fd = -1;
    QString m_device;
    bool m_exclusive = false;
    RtsControl m_rts = RtsControl::None;
    bool m_restoreRs485 = false;
    unsigned char m_savedRs485[32] = {};
};
