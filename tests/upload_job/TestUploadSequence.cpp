// The per-scale sequence over a recording link: order, retries, progress and
// where a failure stops the run.
#include "upload/UploadJob.h"
#include "upload/UploadLink.h"

#include <QTest>

namespace {

// Stands in for the scale link. Each call is logged as a short string and answered from the maps
// and queue, so a test sets what the scale returns and checks the exact order of calls.
class RecordingLink : public UploadLink
{
public:
    QStringList calls;
    QMap<QString, int> connectResults; // connection -> result (default 0)
    QMap<int, int> fileResults;        // type -> result
    QList<int> parameterResults;       // consumed in order; 0 when exhausted

    int Connect(const QString &connection) override
    {
        calls << "connect " + connection;
        return connectResults.value(connection, 0);
    }
    int SendFile(int type, const QByteArray &image) override
    {
        calls << QStringLiteral("file %1 %2").arg(type).arg(image.size());
        return fileResults.value(type, 0);
    }
    int SendParameters(const QByteArray &command) override
    {
        // Logs only the command's first byte in hex, for example "cmd a8". For 0xB1 it adds the
        // second byte as a decimal key number, giving "cmd b1 31".
        calls << QStringLiteral("cmd %1").arg(QString::number(quint8(command.at(0)), 16))
                     + (quint8(command.at(0)) == 0xB1
                            ? QStringLiteral(" %1").arg(int(command.at(1)))
                            : QString());
        return parameterResults.isEmpty() ? 0 : parameterResults.takeFirst();
    }
    void Disconnect() override { calls << "disconnect"; }
};

struct Outcome
{
    int result = 0;
    int steps = 0;
    QStringList messages;
    QList<qint64> served;
};

// Each image is 14 + type bytes, for example 46 for type 32, so the size logged in a file call
// identifies the image.
QMap<int, QByteArray> Images()
{
    QMap<int, QByteArray> images;
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 32})
        images.insert(type, QByteArray(14 + type, 'x'));
    return images;
}

// The first bytes chosen here are the ones RecordingLink logs. With keys64, the commands hold 64
// one-key commands numbered 11 to 88 and no quickKeys8; otherwise they hold quickKeys8 and no key
// commands.
UploadCommands Commands(bool keys64, bool hasMode = true)
{
    UploadCommands commands;
    commands.hasOperatingMode = hasMode;
    commands.operatingMode = QByteArray(1, char(0xA8)) + char(10) + QByteArray(18, ' ');
    commands.options = QByteArray(1, char(0xAD)) + QByteArray(20, '\0');
    commands.keyLocks = QByteArray(1, char(0xAC)) + QByteArray(10, '\0');
    commands.keys64 = keys64;
    if (!keys64)
        commands.quickKeys8 = QByteArray(1, char(0xAB)) + QByteArray(120, ' ');
    for (int group = 1; keys64 && group <= 8; ++group)
        for (int position = 1; position <= 8; ++position) {
            commands.oneKeyNumbers << group * 10 + position;
            commands.oneKeys << QByteArray(1, char(0xB1)) + char(group * 10 + position)
                                    + QByteArray(15, ' ');
        }
    return commands;
}

// stampError: what writing LastDate of row 7 answers (empty: written).
Outcome RunJob(RecordingLink &link, const UploadCommands &commands,
               const QString &stampError = QString())
{
    Outcome outcome;
    UploadJob::Callbacks callbacks;
    callbacks.stepDone = [&] { ++outcome.steps; };
    // Every reported failure must carry the error caption and the error flag.
    callbacks.failed = [&](const UserMessage &m) {
        QCOMPARE(m.caption, QStringLiteral("Ошибка выгрузки данных"));
        QVERIFY(m.error);
        outcome.messages << m.text;
    };
    // Row 7 is the first target, so a stamp error stops the run before COM5.
    callbacks.scaleServed = [&](qint64 row) {
        if (row == 7 && !stampError.isEmpty())
            return stampError;
        outcome.served << row;
        return QString();
    };
    const QVector<UploadTarget> targets{
        {7, QStringLiteral("Весы-1"), QStringLiteral("127.0.0.1:4001")},
        {9, QStringLiteral("Склад"), QStringLiteral("COM5")}};
    outcome.result = UploadJob::Run(link, Images(), commands, targets, callbacks);
    return outcome;
}

// The order the files are expected in: type 32 first, then 1 to 8, each with its size from Images.
QStringList FileCalls()
{
    QStringList calls;
    for (int type : {32, 1, 2, 3, 4, 5, 6, 7, 8})
        calls << QStringLiteral("file %1 %2").arg(type).arg(14 + type);
    return calls;
}

} // namespace

class TestUploadSequence : public QObject
{
    Q_OBJECT

private slots:
    void servesEveryScaleInOrder();
    void unreachableFirstScaleStopsTheRun();
    void refusedFileEndsTheScaleBeforeCommands();
    void operatingModeIsRetriedOnce();
    void operatingModeFailingTwiceIsReported();
    void withoutOperatingModeRowTheCommandIsSkipped();
    void keys64SendsOneCommandPerKey();
    void failingKeyNamesItsNumber();
    void finalMessages();
    void unwrittenLastDateEndsTheRun();
};

void TestUploadSequence::servesEveryScaleInOrder()
{
    RecordingLink link;
    const Outcome outcome = RunJob(link, Commands(false));
    // Each scale gets a connect, nine files, four commands and a disconnect. The rows are served
    // as 7 then 9.
    const QStringList perScale =
        FileCalls() + QStringList{"cmd a8", "cmd ad", "cmd ac", "cmd ab", "disconnect"};
    QCOMPARE(link.calls, QStringList{"connect 127.0.0.1:4001"} + perScale
                             + QStringList{"connect COM5"} + perScale);
    QCOMPARE(outcome.result, 0);
    QCOMPARE(outcome.steps, 2 * UploadJob::PartsPerScale(false));
    QCOMPARE(outcome.served, (QList<qint64>{7, 9}));
    QVERIFY(outcome.messages.isEmpty());
}

void TestUploadSequence::unreachableFirstScaleStopsTheRun()
{
    RecordingLink link;
    link.connectResults.insert("127.0.0.1:4001", -1);
    const Outcome outcome = RunJob(link, Commands(false));
    // A failed connect is followed by no disconnect and no second scale, and its result -1 becomes
    // the run's result.
    QCOMPARE(link.calls, QStringList{"connect 127.0.0.1:4001"});
    QCOMPARE(outcome.result, -1);
    QCOMPARE(outcome.messages,
             QStringList{QStringLiteral("Ошибка подключения к весам \"Весы-1 (127.0.0.1:4001)\"")});
    QVERIFY(outcome.served.isEmpty());
    QCOMPARE(outcome.steps, 0);
}

void TestUploadSequence::refusedFileEndsTheScaleBeforeCommands()
{
    RecordingLink link;
    link.fileResults.insert(6, -3);
    const Outcome outcome = RunJob(link, Commands(false));
    // Seven file calls are made, 32 and then 1 to 6, followed by a disconnect. The refused file's
    // -3 is the result, the seven steps include it, and the second scale is never tried.
    QCOMPARE(link.calls, QStringList{"connect 127.0.0.1:4001"} + FileCalls().mid(0, 7)
                             + QStringList{"disconnect"});
    QCOMPARE(outcome.result, -3);
    QCOMPARE(outcome.messages,
             QStringList{QStringLiteral("Ошибка выгрузки файла шаблонов печати")});
    QCOMPARE(outcome.steps, 7);
    QVERIFY(outcome.served.isEmpty());
}

void TestUploadSequence::operatingModeIsRetriedOnce()
{
    RecordingLink link;
    link.parameterResults = {5, 0};
    const Outcome outcome = RunJob(link, Commands(false));
    // Index 10 is the first call after the connect and the nine files. The queue answers 5 to the
    // first a8 and 0 to the resend. The steps stay at 26, so the retry adds none.
    QCOMPARE(link.calls.mid(10, 3), (QStringList{"cmd a8", "cmd a8", "cmd ad"}));
    QCOMPARE(outcome.result, 0);
    QVERIFY(outcome.messages.isEmpty());
    QCOMPARE(outcome.steps, 26);
}

void TestUploadSequence::operatingModeFailingTwiceIsReported()
{
    RecordingLink link;
    link.parameterResults = {2, 5};
    const Outcome outcome = RunJob(link, Commands(false));
    // Both answers fail. The run returns the second one, 5, reports once and counts only the nine
    // file steps.
    QCOMPARE(link.calls.mid(10), (QStringList{"cmd a8", "cmd a8", "disconnect"}));
    QCOMPARE(outcome.result, 5);
    QCOMPARE(outcome.messages, QStringList{QStringLiteral("Ошибка установки режима работы")});
    QCOMPARE(outcome.steps, 9);
}

void TestUploadSequence::withoutOperatingModeRowTheCommandIsSkipped()
{
    RecordingLink link;
    const Outcome outcome = RunJob(link, Commands(false, false));
    // Without hasMode, a8 is never sent and each scale has 12 parts.
    QCOMPARE(link.calls.mid(10, 4), (QStringList{"cmd ad", "cmd ac", "cmd ab", "disconnect"}));
    QCOMPARE(outcome.steps, 2 * 12);
}

void TestUploadSequence::keys64SendsOneCommandPerKey()
{
    RecordingLink link;
    const Outcome outcome = RunJob(link, Commands(true));
    QStringList keys;
    // The keys start at call 13, after the connect, the nine files and the a8, ad and ac commands.
    // Index 8 is the first key of group 2.
    for (const QString &call : link.calls.mid(13, 64))
        keys << call;
    QCOMPARE(keys.first(), QStringLiteral("cmd b1 11"));
    QCOMPARE(keys.at(8), QStringLiteral("cmd b1 21"));
    QCOMPARE(keys.last(), QStringLiteral("cmd b1 88"));
    QVERIFY(!link.calls.contains("cmd ab"));
    QCOMPARE(outcome.steps, 2 * UploadJob::PartsPerScale(true));
}

void TestUploadSequence::failingKeyNamesItsNumber()
{
    RecordingLink link;
    // The 19 zeros cover the mode, options, locks and keys 11 to 18 and 21 to 28, so the twentieth
    // answer, 2, fails key 31.
    link.parameterResults = QList<int>(3 + 16, 0)
                            << 2; // mode, options, locks, keys 11..28, then 31 fails
    const Outcome outcome = RunJob(link, Commands(true));
    QCOMPARE(outcome.messages,
             QStringList{QStringLiteral("Ошибка настройки кнопки быстрого вызова 31")});
    QCOMPARE(outcome.result, 2);
    QCOMPARE(link.calls.last(), QStringLiteral("disconnect"));
    // The 29 steps are 9 files, 3 commands and 17 for keys, which counts the failing key 31 along
    // with the 16 before it.
    QCOMPARE(outcome.steps, 9 + 3 + 17);
}

void TestUploadSequence::finalMessages()
{
    // Any nonzero result gets the retry advice under the error caption; 0 gets the success text.
    const UserMessage failed = UploadJob::FinalMessage(-7);
    QCOMPARE(failed.text,
             QStringLiteral("Ошибка передачи данных в весы. Проверьте, что весы включены и "
                            "находятся в сети. Выгрузите данные в весы еще раз"));
    QCOMPARE(failed.caption, QStringLiteral("Ошибка выгрузки данных"));
    QVERIFY(failed.error);
    const UserMessage done = UploadJob::FinalMessage(0);
    QCOMPARE(done.text, QStringLiteral("Выгрузка данных произведена успешно"));
    QCOMPARE(done.caption, QStringLiteral("Процесс завершен"));
    QVERIFY(!done.error);
}

void TestUploadSequence::unwrittenLastDateEndsTheRun()
{
    // The first scale got everything, but the project refused its LastDate.
    RecordingLink link;
    const Outcome outcome =
        RunJob(link, Commands(false), QStringLiteral("attempt to write a readonly database"));
    // The first scale received everything, but its LastDate write failed. The run ends with
    // LastDateNotWritten after that scale's disconnect, COM5 is never contacted, and the message
    // quotes the database error.
    QCOMPARE(link.calls.first(), QStringLiteral("connect 127.0.0.1:4001"));
    QCOMPARE(link.calls.last(), QStringLiteral("disconnect"));
    QVERIFY(!link.calls.contains(QStringLiteral("connect COM5")));
    QCOMPARE(outcome.result, UploadJob::LastDateNotWritten);
    QCOMPARE(outcome.messages,
             QStringList{QStringLiteral("Весы \"Весы-1 (127.0.0.1:4001)\" получили данные, "
                                        "но дата выгрузки не записана в проект: "
                                        "attempt to write a readonly database")});
    QVERIFY(outcome.served.isEmpty());
    QVERIFY(UploadJob::FinalMessage(outcome.result).error);
}

QTEST_GUILESS_MAIN(TestUploadSequence)
#include "TestUploadSequence.moc"
