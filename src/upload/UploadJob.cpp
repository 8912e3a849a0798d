/*
 * Uploads one set of file images and parameter commands to each target scale in turn. Run creates
 * one ScaleSequence, which keeps the block observer installed on the link for the whole run. For
 * each target it connects, sends the files in kFileOrder, then the operating mode, options, key
 * locks and quick keys, and disconnects. Every send reports through stepDone and every failure
 * through failed under one caption, and the first nonzero result ends both the scale and the run.
 * After a failed send the scale's last kept copy is marked unreliable; after a full send a new
 * copy is kept and scaleServed stamps the row.
 */
#include "upload/UploadJob.h"

#include "app/Log.h"
#include "app/SentCopyFolders.h"
#include "upload/SentCopy.h"
#include "upload/UploadLink.h"

#include <QLocale>

namespace {

const QString kCaption = QStringLiteral("Ошибка выгрузки данных");
// Settings file 32 goes first, then types 1 to 8, each one progress part. With the mode, options,
// key locks and the single 8-key quick-key command, a scale counts 9 + 4 = 13 parts; with 64
// one-key commands it counts 9 + 3 + 64 = 76.
const int kFileOrder[] = {32, 1, 2, 3, 4, 5, 6, 7, 8};

// Only types 32, 1 and 6 have their own message; any other type gets the generic one with its
// number, so type 3 reads "Ошибка выгрузки файла (3)".
QString FileStepMessage(int type)
{
    switch (type) {
    case 32:
        return QStringLiteral("Ошибка выгрузки файла настроек");
    case 1:
        return QStringLiteral("Ошибка выгрузки файла товаров");
    case 6:
        return QStringLiteral("Ошибка выгрузки файла шаблонов печати");
    default:
        return QStringLiteral("Ошибка выгрузки файла (%1)").arg(type);
    }
}

class ScaleSequence
{
public:
    // Without blocksSent no observer is set, and the bar then moves only once per step.
    ScaleSequence(UploadLink &link, const UploadJob::Callbacks &callbacks)
        : m_link(link), m_callbacks(callbacks)
    {
        if (m_callbacks.blocksSent)
            m_link.SetBlockObserver(m_callbacks.blocksSent);
    }
    // Clearing the observer stops the link from calling blocksSent, which belongs to the caller's
    // callbacks, after Run has returned.
    ~ScaleSequence() { m_link.SetBlockObserver({}); }
    // Not copyable: it holds references, and a copy's destructor would clear the link's observer
    // while the original still runs.
    ScaleSequence(const ScaleSequence &) = delete;
    ScaleSequence &operator=(const ScaleSequence &) = delete;

    // Returns 0 when the scale got everything and its row was stamped; otherwise it returns the
    // link's result code or LastDateNotWritten.
    int Serve(const UploadTarget &target, const QMap<int, QByteArray> &images,
              const UploadCommands &commands)
    {
        if (m_callbacks.scaleStarted)
            m_callbacks.scaleStarted(target);
        // A failed connect returns before any send, with no Disconnect and no change to the kept
        // copy.
        const int connected = m_link.Connect(target.connection);
        if (connected != 0) {
            Fail(QStringLiteral("Ошибка подключения к весам \"%1 (%2)\"")
                     .arg(target.name, target.connection));
            return connected;
        }
        const int result = SendAll(images, commands);
        // Disconnects after SendAll whether the sends succeeded or not.
        m_link.Disconnect();
        if (result != 0) {
            // Part of the new data may have reached the scale: the last copy
            // no longer tells what it holds.
            QString notMarked;
            if (!SentCopyFolders::MarkUnreliable(target.connection, &notMarked))
                WriteLog(notMarked);
            return result;
        }
        // The scale holds what it was sent; the upload itself went well even
        // when the copy for a later comparison could not be kept.
        QString notKept;
        if (!SentCopy::Keep(target.connection, images, commands, &notKept)) {
            const QString text = UploadJob::CopyNotKeptText(target, notKept);
            WriteLog(text);
            if (m_callbacks.copyNotKept)
                m_callbacks.copyNotKept(text);
        }
        // With no scaleServed callback nothing is stamped, and result, which is 0 here, is
        // returned.
        if (!m_callbacks.scaleServed)
            return result;
        const QString notWritten = m_callbacks.scaleServed(target.rowId);
        if (notWritten.isEmpty())
            return 0;
        // A stamp that could not be written ends the run like a failed step, with the code -100
        // instead of a link result.
        Fail(UploadJob::LastDateNotWrittenText(target, notWritten));
        return UploadJob::LastDateNotWritten;
    }

private:
    // Stops at the first nonzero result, which Fail has already reported.
    int SendAll(const QMap<int, QByteArray> &images, const UploadCommands &commands)
    {
        for (int type : kFileOrder) {
            // A type missing from images is sent as an empty image. The step is counted before the
            // result is checked, so a failed file still advances the bar.
            const int r = m_link.SendFile(type, images.value(type));
            Step();
            if (r != 0) {
                Fail(FileStepMessage(type));
                return r;
            }
        }
        // The operating mode is tried twice before it fails. Unlike the counted commands, it
        // advances the progress only on success.
        if (commands.hasOperatingMode) {
            int r = m_link.SendParameters(commands.operatingMode);
            if (r != 0)
                r = m_link.SendParameters(commands.operatingMode);
            if (r != 0) {
                Fail(QStringLiteral("Ошибка установки режима работы"));
                return r;
            }
            Step();
        }
        if (const int r = SendCounted(commands.options, QStringLiteral("Ошибка установки опций")))
            return r;
        if (const int r =
                SendCounted(commands.keyLocks, QStringLiteral("Ошибка блокировки кнопок")))
            return r;
        // The 8-key keyboard ends with its single quick-key command; the 64-key one sends each
        // one-key command in turn instead.
        if (!commands.keys64)
            return SendCounted(commands.quickKeys8,
                               QStringLiteral("Ошибка настройки кнопок быстрого вызова 1-8"));
        for (int i = 0; i < commands.oneKeys.size(); ++i) {
            // The message names the key by the number at the same index, so 23 gives "...быстрого
            // вызова 23". This requires oneKeyNumbers to be at least as long as oneKeys.
            const QString message = QStringLiteral("Ошибка настройки кнопки быстрого вызова ")
                                    + QString::number(commands.oneKeyNumbers.at(i));
            if (const int r = SendCounted(commands.oneKeys.at(i), message))
                return r;
        }
        return 0;
    }

    // Counts the step whether or not the command succeeded, then reports a failure with the given
    // message.
    int SendCounted(const QByteArray &command, const QString &failMessage)
    {
        const int r = m_link.SendParameters(command);
        Step();
        if (r != 0)
            Fail(failMessage);
        return r;
    }

    void Step()
    {
        if (m_callbacks.stepDone)
            m_callbacks.stepDone();
    }

    // Every failure message uses the common upload caption and the error icon.
    void Fail(const QString &text)
    {
        if (m_callbacks.failed)
            m_callbacks.failed({kCaption, text, true});
    }

    UploadLink &m_link;
    const UploadJob::Callbacks &m_callbacks;
};

} // namespace

// Serves the targets in order and stops at the first nonzero result, so later scales are not
// contacted; an empty list returns 0.
int UploadJob::Run(UploadLink &link, const QMap<int, QByteArray> &images,
                   const UploadCommands &commands, const QVector<UploadTarget> &targets,
                   const Callbacks &callbacks)
{
    ScaleSequence sequence(link, callbacks);
    for (const UploadTarget &target : targets) {
        const int result = sequence.Serve(target, images, commands);
        if (result != 0)
            return result;
    }
    return 0;
}

UserMessage UploadJob::FinalMessage(int lastResult)
{
    // Any nonzero last result, including LastDateNotWritten, gets the general transfer advice; 0
    // gets the success message without the error icon.
    if (lastResult != 0)
        return {kCaption,
                QStringLiteral("Ошибка передачи данных в весы. Проверьте, что весы включены и "
                               "находятся в сети. Выгрузите данные в весы еще раз"),
                true};
    return {QStringLiteral("Процесс завершен"),
            QStringLiteral("Выгрузка данных произведена успешно"), false};
}

QString UploadJob::LastDateNotWrittenText(const UploadTarget &target, const QString &engineText)
{
    return QStringLiteral(
               "Весы \"%1 (%2)\" получили данные, но дата выгрузки не записана в проект: %3")
        .arg(target.name, target.connection, engineText);
}

QString UploadJob::CopyNotKeptText(const UploadTarget &target, const QString &systemText)
{
    return QStringLiteral("Весы \"%1 (%2)\" получили данные, но отчет об изменениях для них "
                          "недостоверен до следующей выгрузки: %3")
        .arg(target.name, target.connection, systemText);
}

QString UploadJob::DateText(const QDateTime &when)
{
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t')); // the zone name is no part of a local time
    // With a long format such as "HH:mm:ss t" the removal leaves "HH:mm:ss ", and trimmed() drops
    // the trailing space before the time is formatted.
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + when.time().toString(timeFormat.trimmed());
}
