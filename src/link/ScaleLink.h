#pragma once

#include "link/LinkOptions.h"
#include "link/LinkPort.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// The commands a scale understands, over TCP or a serial port, with the
// results of LinkResult.h. Runs without an event loop, on any one thread at a
// time; writes diagnostic lines through WriteLog and never shows anything.
//
// An upload: Connect (runs the exchange-mode handshake), SendFile for each
// image, SendParameters for each command, Disconnect.
class ScaleLink
{
public:
    static constexpr int ConnectTimeoutMs = 4000;
    static constexpr int ReadTimeoutMs = 6000;
    static constexpr int ModeLimitMs = 4000;
    static constexpr int BlockLimitComMs = 4000;
    static constexpr int CheckComLimitMs = 500;
    static constexpr int SerialBaud = 57600;
    static constexpr int LinkQueueSize = 1000000;
    static constexpr int ProbeQueueSize = 100000;

    explicit ScaleLink(const LinkOptions &options = LinkOptions());

    // Told after each block of a file transfer that the scale accepted:
    // blocks sent so far and blocks of the file.
    using BlockObserver = std::function<void(int sent, int count)>;
    void SetBlockObserver(BlockObserver observer) { m_blockObserver = std::move(observer); }

    LinkPort &Port() { return m_port; }
    const LinkOptions &Options() const { return m_options; }

    // Connect operations: 0, -1, or -7 when the scale refused the mode (the
    // link then stays open until the next disconnect or connect).
    int ConnectToTCP(const QString &connection);
    int ConnectToCom(const QString &connection);
    int DisconnectTcp() { return m_port.DisconnectTcp(); }
    int DisconnectCom() { return m_port.DisconnectCom(); }

    // Exchange-mode handshake: 0 or -7.
    int SetModeTcp();
    int SetModeCom();

    // 0 with the scale's number, or -1 with number 0.
    int ReadScaleNumberTcp(int limitMs, qint64 &number);
    int ReadScaleNumberCom(int limitMs, qint64 &number);

    // Presence checks; each opens and closes its own link, no mode handshake.
    int CheckTcpOnline(const QString &connection, qint64 &number);
    int CheckComOnline(const QString &connection, qint64 &number);

    // Parameter commands on an open link: 0, 1 (TCP), 2 or 5.
    int SendParametersToLan(const QByteArray &text);
    int SendParametersToCom(const QByteArray &text);

    // Block transfer of one image on an open link: 0 or a negative code.
    int SendFileTcp(int type, int command, const QByteArray &image);
    int SendFileCom(int type, int command, const QByteArray &image);

    // By the kind of the connection string last connected to ("C..." = serial).
    int Connect(const QString &connection);
    int Disconnect();
    int SendParameters(const QByteArray &text);
    int SendFile(int type, const QByteArray &image);
    int CheckOnline(const QString &connection, qint64 &number);

private:
    // Sends the frame of CommandBody and waits for a reply under limitMs; when
    // nothing came, sends once more and waits again. False when a write failed.
    bool RequestTcp(int command, int n, int limitMs);
    bool OpenCommFor(const QString &connection, const QString &routine);
    static qint64 NumberAt(const QByteArray &reply);

    void BlockAccepted(int block, qsizetype count) const;

    LinkOptions m_options;
    LinkPort m_port;
    BlockObserver m_blockObserver;
    bool m_serial = false;
};
