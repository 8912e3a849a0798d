#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The Settings table by Name. A row that exists but holds NULL is kept
// apart from a missing row: the terminal settings image writes the first
// (with the reader's default) and leaves the second out.
class SettingsRows
{
public:
    void Set(const QString &name, std::optional<QString> value) { m_rows.insert(name, value); }
    void Remove(const QString &name) { m_rows.remove(name); }
    bool Has(const QString &name) const { return m_rows.contains(name); }
    // The Value of the row; nullopt when the row is missing or NULL.
    std::optional<QString> Value(const QString &name) const { return m_rows.value(name); }

private:
    QHash<QString, std::optional<QString>> m_rows;
};
