#pragma once

#include "upload/UploadCommands.h"
#include "upload/UploadTarget.h"
#include "upload/UserMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QVector>

#include <functional>

class UploadLink;

// The per-scale sequence of an upload: files 32 and 1 to 8, the operating
// mode (one retry), options, key locks, quick keys, disconnect. The first
// failure ends the run. Runs on whatever thread calls it; it reports through
// the callbacks and touches no database.
class UploadJob
{
public:
    struct Callbacks
    {
        std::function<void()> stepDone;                         // advance the progress by one
        std::function<void(int sent, int count)> blocksSent;    // within the file being sent
        std::function<void(const UploadTarget &)> scaleStarted; // before its connect
        std::function<void(const UserMessage &)> failed;        // the step's or the connect message
        // Stamps LastDate; returns an empty text, or why the stamp could not
        // be written (which ends the run like a failed step).
        std::function<QString(qint64 rowId)> scaleServed;
        // The scale got everything, but the copy for its change report could
        // not be kept: CopyNotKeptText. The upload goes on.
        std::function<void(const QString &)> copyNotKept;
    };

    // The last result when a scale got everything but its LastDate could
    // not be written.
    static constexpr int LastDateNotWritten = -100;

    // images: transfer type -> whole image. Returns the last link result.
    static int Run(UploadLink &link, const QMap<int, QByteArray> &images,
                   const UploadCommands &commands, const QVector<UploadTarget> &targets,
                   const Callbacks &callbacks);

    // Progress parts per scale: 13 with the 8-key keyboard, 76 with 64 keys.
    static int PartsPerScale(bool keys64) { return keys64 ? 76 : 13; }
    static UserMessage FinalMessage(int lastResult);
    // What the user is told when a served scale's LastDate was not written.
    static QString LastDateNotWrittenText(const UploadTarget &target, const QString &engineText);
    // What the user is told when a served scale's copy was not kept.
    static QString CopyNotKeptText(const UploadTarget &target, const QString &systemText);
    // LastDate: the local short date, a space and the local time.
    static QString DateText(const QDateTime &when);
};
