#pragma once

#include "scales/ScaleRow.h"

#include <QString>
#include <QVector>

#include <mutex>
#include <thread>

// One broadcast of the search: a UDP socket bound to the discovery port on
// every local address, the probe sent to a broadcast address, and a receiver
// thread that keeps the accepted answers in arrival order.
class UdpDiscovery
{
public:
    UdpDiscovery() = default;
    ~UdpDiscovery();
    UdpDiscovery(const UdpDiscovery &) = delete;
    UdpDiscovery &operator=(const UdpDiscovery &) = delete;

    // Empties the answers, binds the socket (broadcasts allowed) and starts
    // the receiver. False with the system's reason when the port cannot be had.
    bool UdpStart(QString *error);
    // The probe as one datagram to address, discovery port.
    bool UdpSend(const QString &address, QString *error);
    // The answers accepted so far: (sender address ":" sender port, number).
    QVector<FoundScale> Answers() const;
    // Ends the receiver, closes the socket and discards the answers.
    void UdpStop();

private:
    void UdpReceiver();

    int m_socket = -1;
    int m_wake = -1;
    std::thread m_receiver;
    mutable std::mutex m_mutex;
    QVector<FoundScale> m_answers;
};
