#pragma once

#include "link/ScaleLink.h"
#include "upload/UploadLink.h"

// The upload's link over TCP or a serial port. A transport failure raised
// inside the link ends the step as a failed one instead of the program; the
// link still open after a refused connect is closed with this object.
class ScaleUploadLink : public UploadLink
{
public:
    explicit ScaleUploadLink(const LinkOptions &options) : m_link(options) {}

    int Connect(const QString &connection) override;
    int SendFile(int type, const QByteArray &image) override;
    int SendParameters(const QByteArray &command) override;
    void Disconnect() override;
    void SetBlockObserver(std::function<void(int sent, int count)> observer) override;

private:
    ScaleLink m_link;
};
