/*
 * Wraps one QSettings in INI format and addresses each value as "section/key". Reads turn text
 * into integers with a default, and WriteString and WriteInteger sync the file at once. The named
 * getters and setters are these reads and writes with fixed keys and defaults.
 */
#include "app/ProgramSettings.h"

#include "app/AbandonedLockFile.h"

namespace {
const QString kSettings = QStringLiteral("Settings");
const QString kSerialPorts = QStringLiteral("SerialPorts");
} // namespace

ProgramSettings::ProgramSettings(const QString &path) : m_settings(path, QSettings::IniFormat) {}

QString ProgramSettings::ReadString(const QString &section, const QString &key,
                                    const QString &def) const
{
    return m_settings.value(section + QLatin1Char('/') + key, def).toString();
}

int ProgramSettings::ReadInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    // The text is trimmed before parsing: " 250 " gives 250, while an empty or non-numeric value
    // gives def.
    const int value = ReadString(section, key, QString()).trimmed().toInt(&ok);
    return ok ? value : def;
}

void ProgramSettings::WriteString(const QString &section, const QString &key, const QString &value)
{
    m_settings.setValue(section + QLatin1Char('/') + key, value);
    // Syncing after each write keeps the file on disk current for other readers.
    m_settings.sync();
}

void ProgramSettings::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

bool ProgramSettings::PrepareLogging()
{
    QString value = ReadString(kSettings, QStringLiteral("Logging"), QString());
    if (value.isEmpty()) {
        value = QStringLiteral("1");
        WriteString(kSettings, QStringLiteral("Logging"), value);
    }
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    // "0" turns logging off; "yes" is not a number and so counts as 1.
    return (ok ? number : 1) != 0;
}

void ProgramSettings::RemoveAbandonedLock()
{
    // QSettings guards its writes with a QLockFile beside the file.
    RemoveAbandonedLockFile(m_settings.fileName() + QStringLiteral(".lock"));
}

int ProgramSettings::TcpReadTimeout() const
{
    return ReadInteger(kSettings, QStringLiteral("TcpReadTimeout"), 200);
}

int ProgramSettings::TcpConnectTimeout() const
{
    return ReadInteger(kSettings, QStringLiteral("TcpConnectTimeout"), 300);
}

int ProgramSettings::FirstStart() const
{
    return ReadInteger(kSettings, QStringLiteral("FirstStart"), 1);
}

void ProgramSettings::SetFirstStart(int value)
{
    WriteInteger(kSettings, QStringLiteral("FirstStart"), value);
}

QMap<QString, QString> ProgramSettings::SerialPortOverrides() const
{
    QMap<QString, QString> ports;
    // beginGroup changes the QSettings object's state, which this const method can do only because
    // m_settings is mutable. endGroup has to follow before other reads.
    m_settings.beginGroup(kSerialPorts);
    const QStringList keys = m_settings.childKeys();
    for (const QString &key : keys) {
        const QString device = m_settings.value(key).toString().trimmed();
        // Names are trimmed and upper-cased, so "com3" is stored as "COM3". Entries with an empty
        // device are dropped, and among keys that differ only in case, the last one listed wins.
        if (!device.isEmpty())
            ports.insert(key.trimmed().toUpper(), device);
    }
    m_settings.endGroup();
    return ports;
}

QString ProgramSettings::SerialPortOverride(const QString &comName) const
{
    return SerialPortOverrides().value(comName.trimmed().toUpper());
}
