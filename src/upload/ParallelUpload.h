#pragma once

#include "upload/UploadCommands.h"
#include "upload/UploadTarget.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class UploadLink;

// An upload to up to `jobs` scales at once, each over a link of its own. Scales
// that share one line (the same serial device, or the same address) are served
// one after the other by one worker. Every report reaches the calling thread,
// which alone writes anything (progress, lines, LastDate).
class ParallelUpload
{
public:
    struct Outcome
    {
        UploadTarget target;
        int result = 0;       // the link's result; 0 = served
        QString message;      // the failed step's message, empty when served
        qint64 elapsedMs = 0; // connect to disconnect
        QString copyNotKept;  // served, but the copy was not kept: UploadJob::CopyNotKeptText
    };

    struct Settings
    {
        int jobs = 1;
        // Without it, no further scale starts after a failure (scales already
        // being served are finished), as the window stops at the first one.
        bool keepGoing = false;
        // Which line a connection is on: scales on the same line never overlap.
        std::function<QString(const QString &connection)> lineOf;
    };

    struct Reports
    {
        std::function<void(const UploadTarget &)> scaleStarted;
        std::function<void(const UploadTarget &, int sent, int count)>
            blocksSent; // of the file under way
        std::function<void(const UploadTarget &)> stepDone;
        std::function<void(const Outcome &)> scaleDone;
    };

    using LinkFactory = std::function<std::unique_ptr<UploadLink>()>;

    // Returns true when every target received everything.
    static bool Run(const LinkFactory &makeLink, const QMap<int, QByteArray> &images,
                    const UploadCommands &commands, const QVector<UploadTarget> &targets,
                    const Settings &settings, const Reports &reports);

    // The line of a connection: the device a "COMn" opens (through `serialPorts`
    // overrides and the fixed table, symbolic links resolved), else the
    // connection text itself.
    static QString LineOf(const QString &connection, const QMap<QString, QString> &serialPorts);
};
