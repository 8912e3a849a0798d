/*
 * Reads and edits a line-based INI file without building a model of it. Lines loads the whole file
 * as text lines, and Read scans them for the key inside a matching section. Write edits that list
 * in memory and saves it whole through WriteFileAtomically. Comments and unknown lines pass
 * through untouched.
 */
#include "app/IniFile.h"

#include "app/FileWriting.h"

#include <QFile>

namespace {

bool IsSectionLine(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

QString SectionName(const QString &trimmed)
{
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

// Key of a "key=value" line, or an empty text for any other line.
QString KeyOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    // A comment line never counts as a key line, even when it holds "=".
    if (trimmed.startsWith(QLatin1Char(';')))
        return QString();
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

bool Same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QStringList IniFile::Lines() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // Line endings are unified so CRLF and LF files split the same way, and the empty piece after
    // a final newline is dropped.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString IniFile::Read(const QString &section, const QString &key, const QString &def) const
{
    bool inSection = false;
    for (const QString &line : Lines()) {
        const QString trimmed = line.trimmed();
        if (IsSectionLine(trimmed)) {
            inSection = Same(SectionName(trimmed), section);
            continue;
        }
        // The value is everything after the first "=", trimmed: "a = b=c" gives "b=c". Every
        // section of that name is searched, and the first match wins.
        if (inSection && Same(KeyOf(line), key))
            return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    }
    return def;
}

bool IniFile::Write(const QString &section, const QString &key, const QString &value)
{
    QStringList lines = Lines();
    const QString entry = key + QLatin1Char('=') + value;
    int sectionStart = -1;
    int sectionEnd = -1; // index after the last key line of the section
    bool written = false;
    for (int i = 0; i < lines.size() && !written; ++i) {
        const QString trimmed = lines.at(i).trimmed();
        if (IsSectionLine(trimmed)) {
            // Only the first section of that name is edited; the next header ends the scan.
            if (sectionStart >= 0)
                break;
            if (Same(SectionName(trimmed), section))
                sectionStart = sectionEnd = i + 1;
            continue;
        }
        if (sectionStart < 0)
            continue;
        if (Same(KeyOf(lines.at(i)), key)) {
            lines[i] = entry;
            written = true;
        } else if (!trimmed.isEmpty()) {
            // Blank lines do not move sectionEnd. With "[S]", "a=1", "", "[T]", a new key goes to
            // index 2, before the blank line.
            sectionEnd = i + 1;
        }
    }
    if (!written) {
        if (sectionStart < 0) {
            lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        } else {
            lines.insert(sectionEnd, entry);
        }
    }
    // The file is always saved with CRLF line ends and a final CRLF, whatever it used before.
    return WriteFileAtomically(
        m_path, (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8());
}
