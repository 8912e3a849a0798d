#pragma once

#include "project/OwnWriteTrail.h"

#include <QSqlDatabase>
#include <QString>

// A connection to a project file for the thread that creates it: a Qt SQL
// connection serves only the thread that opened it, so a worker thread opens
// one of its own and closes it before it ends. A writing connection to a
// file that passed the integrity check remembers what it wrote as passed
// when it closes, unless another connection committed meanwhile.
class ThreadConnection
{
public:
    enum class Mode { ReadOnly, ReadWrite };

    ThreadConnection(const QString &path, Mode mode);
    ~ThreadConnection();
    ThreadConnection(const ThreadConnection &) = delete;
    ThreadConnection &operator=(const ThreadConnection &) = delete;

    // False with the engine's text when the file cannot be opened.
    bool Open(QString *error);
    QSqlDatabase Database() const;
    // A writing connection follows its writes from Open; call again once a
    // check of the open file remembered it as passed.
    void FollowOwnWrites();

private:
    QString m_path;
    QString m_name;
    Mode m_mode;
    OwnWriteTrail m_trail;
};
