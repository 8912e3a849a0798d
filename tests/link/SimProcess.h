#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// One scalesim process for a test: started with the given switches plus a
// store folder, ready once it has printed its side lines, stopped by its own
// process id (SIGTERM) and expected to exit 0.
class SimProcess
{
public:
    ~SimProcess();
    // A command that runs scalesim for it, for example "ip netns exec NS";
    // set before Start.
    void SetLauncher(const QStringList &launcher) { m_launcher = launcher; }
    // Starts build/scalesim; false with a reason in Error() when it did not
    // come up within a few seconds.
    bool Start(const QStringList &arguments);
    bool Stop();
    QString Error() const { return m_error; }

    QString TcpEndpoint() const { return m_tcp; }     // "127.0.0.1:PORT"
    QString SerialDevice() const { return m_serial; } // "/dev/pts/N"
    QString UdpEndpoint() const { return m_udp; }     // "ADDR:5001"
    QString StoreDir() const { return m_store.path(); }

    // Every frame the simulator received, in order.
    QList<QByteArray> ReceivedFrames() const;
    QByteArray StoredFile(int type) const;
    QStringList Commands() const;

private:
    QProcess m_process;
    QStringList m_launcher;
    QTemporaryDir m_store;
    QString m_tcp;
    QString m_serial;
    QString m_udp;
    QString m_error;
};
