#pragma once

#include <QSqlDatabase>
#include <QString>

// A connection to a project file for the thread that creates it: a Qt SQL
// connection serves only the thread that opened it, so a worker thread opens
// one of its own and closes it before it ends.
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

private:
    QString m_path;
    QString m_name;
    Mode m_mode;
};
