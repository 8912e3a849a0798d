#pragma once

#include <QMap>
#include <QSettings>
#include <QString>

// The program's own settings file "Vagora.ini" in the data folder, open for
// the whole run. Section "Settings" holds "Logging", "LCID", "TcpReadTimeout",
// "TcpConnectTimeout" and "FirstStart"; section "SerialPorts" maps a COM name
// to a device ("COM3=/dev/ttyUSB0").
class ProgramSettings
{
public:
    explicit ProgramSettings(const QString &path);

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);

    // "Logging": written as "1" when missing or empty; logging is on while the
    // value, read as an integer (1 when it is not a number), is not 0.
    bool PrepareLogging();

    int TcpReadTimeout() const;    // ms, default 200
    int TcpConnectTimeout() const; // ms, default 300
    int FirstStart() const;        // default 1
    void SetFirstStart(int value);

    // The [SerialPorts] entries, COM name (upper case) -> device path.
    QMap<QString, QString> SerialPortOverrides() const;
    // The device configured for a COM name, or an empty text when none is set.
    QString SerialPortOverride(const QString &comName) const;

    // Removes the lock of this file left empty by a copy killed while writing
    // it, which would hold the next write for 30 s.
    void RemoveAbandonedLock();

    QSettings &Ini() { return m_settings; }
    QString FilePath() const { return m_settings.fileName(); }

private:
    mutable QSettings m_settings;
};
