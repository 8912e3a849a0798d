#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The link operations the upload makes with one scale at a time. Results are
// the link's result codes (0 = success).
class UploadLink
{
public:
    virtual ~UploadLink() = default;
    // Serial when the connection starts with "C", else TCP; runs the
    // exchange-mode handshake.
    virtual int Connect(const QString &connection) = 0;
    virtual int SendFile(int type, const QByteArray &image) = 0;
    virtual int SendParameters(const QByteArray &command) = 0;
    virtual void Disconnect() = 0;
    // Told after each block of a file the scale accepted (sent, count); an
    // empty function stops the reports. Links without blocks never call it.
    virtual void SetBlockObserver(std::function<void(int sent, int count)> observer)
    {
        (void)observer;
    }
};
