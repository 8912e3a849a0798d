#pragma once

#include <QObject>
#include <QPointer>

// The window's one busy state. Every long operation (upload, check, search,
// the add panel's number read, USB export, import, export, the label editor)
// holds it while it runs: the window then locks the same controls, shows its
// busy bar and refuses to close. Holders are counted, so a run nested in
// another's event loop does not unlock the window early.
//
// Loading a project moves the project generation on; a job compares the
// generation it started with before it writes its result, so a result meant
// for a project that was replaced meanwhile is dropped.
class BusyState : public QObject
{
    Q_OBJECT
public:
    class Hold
    {
    public:
        explicit Hold(BusyState &state);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

        // False once another project (or the same file again) was loaded,
        // or the window is gone.
        bool ProjectStillLoaded() const;

    private:
        // A job's continuation may outlive the window that started it.
        QPointer<BusyState> m_state;
        quint64 m_generation;
    };

    using QObject::QObject;

    bool IsBusy() const { return m_holders > 0; }
    quint64 ProjectGeneration() const { return m_generation; }
    // Called by the window whenever it lets go of the open project.
    void ProjectReplaced() { ++m_generation; }

signals:
    void BusyChanged(bool busy);

private:
    void Acquire();
    void Release();

    int m_holders = 0;
    quint64 m_generation = 0;
};
