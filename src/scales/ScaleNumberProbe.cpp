/*
 * Wraps the link's number query and presence check for one connection string. Serial or TCP is
 * chosen by the string's first character, and an exception becomes a log line plus the no-answer
 * result.
 */
#include "scales/ScaleNumberProbe.h"

#include "app/Log.h"
#include "link/LinkResult.h"
#include "link/ScaleLink.h"
#include "scales/ScaleConnection.h"

#include <exception>

qint64 ReadNumberForSaving(ScaleLink &link, const QString &connection)
{
    qint64 number = 0;
    try {
        if (IsSerialConnection(connection)) {
            // Disconnect runs only after a connect that returned 0. The query's own result is not
            // checked, so number keeps whatever the query left in it.
            if (link.ConnectToCom(connection) == 0) {
                link.ReadScaleNumberCom(kSaveNumberLimitComMs, number);
                link.DisconnectCom();
            }
        } else if (link.ConnectToTCP(connection) == 0) {
            link.ReadScaleNumberTcp(kSaveNumberLimitTcpMs, number);
            link.DisconnectTcp();
        }
    } catch (const std::exception &error) {
        WriteLog(QStringLiteral("-- ReadNumberForSaving: ") + QString::fromLocal8Bit(error.what()));
        number = 0;
    }
    return number;
}

int CheckScaleOnline(ScaleLink &link, const QString &connection, qint64 &number)
{
    // Reset first, so the caller never sees an earlier number when the check fails.
    number = 0;
    try {
        return IsSerialConnection(connection) ? link.CheckComOnline(connection, number)
                                              : link.CheckTcpOnline(connection, number);
    } catch (const std::exception &error) {
        WriteLog(QStringLiteral("-- CheckScaleOnline: ") + QString::fromLocal8Bit(error.what()));
        number = 0;
        return LinkResult::NoConnection;
    }
}
