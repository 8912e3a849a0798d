/*
 * Runs scale searches on its own thread, one at a time. RequestSearch stores the COM ports under
 * m_mutex and wakes run, which waits on m_wake for a request or the end. It then runs
 * RunScaleSearch with PublishStatus as the status callback, and publishes the outcome before
 * clearing the request flag and emitting. End sets m_ending, trips m_stop and joins the thread;
 * the destructor calls it.
 */
#include "scales/TScalesThread.h"

#include <QMutexLocker>

TScalesThread::TScalesThread(DiscoverySeams seams, std::function<QString()> localIp,
                             QObject *parent)
    : QThread(parent), m_seams(std::move(seams)), m_localIp(std::move(localIp))
{
}

TScalesThread::~TScalesThread()
{
    End();
}

bool TScalesThread::RequestSearch(const QList<int> &comPorts)
{
    {
        QMutexLocker lock(&m_mutex);
        // A request while one is pending or running is refused, so m_comPorts never changes under
        // a search.
        if (m_searchRequested || m_ending)
            return false;
        m_comPorts = comPorts;
        m_searchRequested = true;
    }
    m_wake.wakeAll();
    // The thread starts on the first request; a thread that has finished is not started again.
    if (!isRunning() && !isFinished())
        start();
    return true;
}

bool TScalesThread::SearchRequested() const
{
    QMutexLocker lock(&m_mutex);
    return m_searchRequested;
}

QString TScalesThread::SearchStatus() const
{
    QMutexLocker lock(&m_mutex);
    return m_searchStatus;
}

QVector<FoundScale> TScalesThread::Results() const
{
    QMutexLocker lock(&m_mutex);
    return m_results;
}

QString TScalesThread::NetworkError() const
{
    QMutexLocker lock(&m_mutex);
    return m_networkError;
}

void TScalesThread::End()
{
    {
        QMutexLocker lock(&m_mutex);
        m_ending = true;
    }
    m_stop.Request();
    m_wake.wakeAll();
    wait();
}

void TScalesThread::PublishStatus(const QString &status)
{
    {
        QMutexLocker lock(&m_mutex);
        m_searchStatus = status;
    }
    emit SearchStatusChanged(status);
}

void TScalesThread::run()
{
    // Asked once per thread and used for every search it runs.
    const QString localIp = m_localIp();
    for (;;) {
        QList<int> comPorts;
        {
            QMutexLocker lock(&m_mutex);
            // The loop covers spurious wakeups, and a request made before the thread reached the
            // wait is seen without waiting.
            while (!m_searchRequested && !m_ending)
                m_wake.wait(&m_mutex);
            if (m_ending)
                return;
            comPorts = m_comPorts;
        }
        const SearchOutcome outcome = RunScaleSearch(
            m_seams, localIp, comPorts, [this](const QString &status) { PublishStatus(status); },
            m_stop);
        // A stopped search stores nothing and emits nothing; SearchRequested stays true.
        if (m_stop.Requested())
            return;
        {
            QMutexLocker lock(&m_mutex);
            m_results = outcome.found;
            m_networkError = outcome.networkError;
            m_searchStatus.clear();
            // Results are stored before the flag clears and before SearchFinished, so a reader
            // that sees either gets this search's results.
            m_searchRequested = false;
        }
        emit SearchStatusChanged(QString());
        emit SearchFinished();
    }
}
