/*
 * Wraps each call of the ScaleLink member so that a std::exception thrown during a step is written
 * to the log and becomes a failure code the caller already handles. Block progress reporting is
 * passed through without the guard.
 */
#include "upload/ScaleUploadLink.h"

#include "app/Log.h"
#include "link/LinkResult.h"

#include <exception>

namespace {

// Catches only std::exception and its subclasses; the log line names the step and gives the
// exception's text.
template <typename Call> int Guarded(const char *step, int resultOnFailure, Call call)
{
    try {
        return call();
    } catch (const std::exception &error) {
        WriteLog(QStringLiteral("-- Upload %1: %2")
                     .arg(QLatin1String(step), QString::fromLocal8Bit(error.what())));
        return resultOnFailure;
    }
}

} // namespace

int ScaleUploadLink::Connect(const QString &connection)
{
    return Guarded("Connect", LinkResult::ModeFailed, [&] { return m_link.Connect(connection); });
}

int ScaleUploadLink::SendFile(int type, const QByteArray &image)
{
    return Guarded("SendFile", LinkResult::ModeFailed,
                   [&] { return m_link.SendFile(type, image); });
}

int ScaleUploadLink::SendParameters(const QByteArray &command)
{
    return Guarded("SendParameters", LinkResult::NotConnected,
                   [&] { return m_link.SendParameters(command); });
}

void ScaleUploadLink::Disconnect()
{
    // The result of Disconnect is dropped, so -1 is only what Guarded would return after a logged
    // failure.
    Guarded("Disconnect", -1, [&] { return m_link.Disconnect(); });
}

void ScaleUploadLink::SetBlockObserver(std::function<void(int sent, int count)> observer)
{
    m_link.SetBlockObserver(std::move(observer));
}
