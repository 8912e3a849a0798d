#pragma once

#include <QString>
#include <QStringList>

// A plain INI file read and written the way the sibling programs expect:
// an existing key is changed in place, a new key is appended at the end of
// its section, a new section at the end of the file, and every other line is
// kept as it was. Section and key names compare without regard to case.
// Each call reads or writes the whole file, so the file is always current.
class IniFile
{
public:
    explicit IniFile(QString path);

    QString Read(const QString &section, const QString &key, const QString &def) const;
    // Returns false when the file cannot be written.
    bool Write(const QString &section, const QString &key, const QString &value);

    const QString &Path() const { return m_path; }

private:
    QStringList Lines() const;

    QString m_path;
};
