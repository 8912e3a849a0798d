#pragma once

#include <QByteArray>
#include <QString>

// What the simulator received, kept for inspection. Without a folder it keeps
// nothing. Not thread-safe: the simulator calls it under its own lock.
class SimStore
{
public:
    explicit SimStore(QString folder) : m_folder(std::move(folder)) {}
    bool Prepare(QString &error);
    // DIR/<type>.bin, replaced as a whole.
    void SaveFile(int type, const QByteArray &bytes);
    // A line of lower-case hex in DIR/commands.log.
    void AppendCommand(const QByteArray &body);
    // A line of lower-case hex in DIR/frames.log.
    void AppendFrame(const QByteArray &frame);

private:
    void AppendLine(const QString &name, const QByteArray &bytes);

    QString m_folder;
};
