#pragma once

#include "scales/ScaleSearch.h"
#include "scales/SearchStop.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <functional>

// The search worker: one per program, started by the first search and ended
// (its search stopped at the next step, its sockets closed, joined) when its
// owner goes. The page hands over in a fixed order: RequestSearch takes the
// COM ports and sets SearchRequested; the worker stores the results and then
// clears SearchRequested and emits SearchFinished; the page reads the
// results after that. Signals reach the owner's thread queued.
class TScalesThread : public QThread
{
    Q_OBJECT
public:
    // localIp is asked once, on the worker's thread, when it starts.
    TScalesThread(DiscoverySeams seams, std::function<QString()> localIp,
                  QObject *parent = nullptr);
    ~TScalesThread() override;

    // False (nothing changes) while a search is running.
    bool RequestSearch(const QList<int> &comPorts);
    bool SearchRequested() const;
    // The status line text while searching; empty when idle.
    QString SearchStatus() const;
    // The last search's scales in finding order, and why the networks could
    // not be searched, if so.
    QVector<FoundScale> Results() const;
    QString NetworkError() const;

    // Stops a running search at its next step and waits for the worker.
    void End();

signals:
    void SearchStatusChanged(const QString &status);
    void SearchFinished();

protected:
    void run() override;

private:
    void PublishStatus(const QString &status);

    DiscoverySeams m_seams;
    std::function<QString()> m_localIp;
    SearchStop m_stop;

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_searchRequested = false;
    bool m_ending = false;
    QString m_searchStatus;
    QList<int> m_comPorts;
    QVector<FoundScale> m_results;
    QString m_networkError;
};
