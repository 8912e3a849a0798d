#pragma once

#include <QByteArray>
#include <QString>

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
};
