#pragma once

#include "SimOptions.h"
#include "SimStore.h"

#include <QByteArray>
#include <QMap>

#include <functional>
#include <mutex>

// What to do after a frame: write these bytes (unless send is false), then
// close the connection when close is set.
struct SimReply
{
    QByteArray bytes;
    bool send = true;
    bool close = false;
    bool flood = false; // instead of bytes: an endless stream
};

// The scale's side of the protocol, shared by every connection and side.
class ScaleSimulator
{
public:
    explicit ScaleSimulator(const SimOptions &options);
    bool Prepare(QString &error) { return m_store.Prepare(error); }

    SimReply Handle(const QByteArray &frame);
    // The 34-byte answer to the discovery probe.
    QByteArray ProbeAnswer() const;
    // Applies the delay and the split and writes through write(data, length),
    // which returns false when the peer is gone.
    void Deliver(const SimReply &reply,
                 const std::function<bool(const char *, qsizetype)> &write) const;
    // Taken while a side writes to the store and at exit, so no file is cut.
    std::mutex &Lock() { return m_mutex; }

private:
    struct Assembly
    {
        int count = 0;
        int next = 1;
        QByteArray bytes;
    };

    QByteArray Answer(const QByteArray &frame, bool &parameterCommand);
    QByteArray Block(const QByteArray &frame);
    QByteArray ParameterCommand(const QByteArray &body);
    QByteArray Refuse(int type, const QString &reason);
    void Report(const QString &text) const;

    SimOptions m_options;
    SimStore m_store;
    std::mutex m_mutex;
    int m_frames = 0;
    int m_badMarkersSent = 0;
    int m_announceMoreSent = 0;
    QSet<int> m_refusedOnce;
    QMap<int, Assembly> m_files;
};
