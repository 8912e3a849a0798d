#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TMainForm;

// Before QApplication: offscreen platform (unless one is set) and a
// temporary account, so the window's data folder is the benchmark's own.
// The returned folder lives for the run.
std::unique_ptr<QTemporaryDir> PrepareBenchAccount();

// The window of the DesignIntegration edition, 900 x 600, over a working
// project generated with `goods` goods (long ingredients); `extraSql` runs on
// the project before the window loads it.
class BenchWindow
{
public:
    BenchWindow(int goods, const QStringList &extraSql = {});
    ~BenchWindow();

    // Empty when the window shows the project.
    QString Error() const { return m_error; }
    TMainForm *Form() const { return m_form.get(); }
    QString ProjectPath() const { return m_projectPath; }

private:
    QString m_error;
    QString m_projectPath;
    std::unique_ptr<TMainForm> m_form;
};

struct sqlite3;
// The project opened read-only with the plain SQLite C API; nullptr on failure.
sqlite3 *OpenPlainReadOnly(const QString &path);

// Resident memory of this process now, and its peak so far (bytes).
qint64 CurrentRssBytes();
qint64 PeakRssBytes();
