#pragma once

#include "ui/Dialogs.h"
#include "ui/TMainForm.h"

#include <QObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Base of the window tests: every test function runs on a fresh account (its
// own XDG data and runtime folders), with the dialogs answered by the test and
// never shown.
class WindowTestBase : public QObject
{
    Q_OBJECT

protected:
    // Call from init() / cleanup() of the derived test.
    void InitAccount();
    void CleanupWindow();

    // Creates the main window as the program does for these arguments
    // (without the program name). A project without goods opens with the
    // label size panel; the window is handed over with the size confirmed
    // ("Продолжить") unless the test keeps the panel open.
    TMainForm *StartWindow(const QStringList &arguments = {});
    // The same without waiting for the project load: the test acts on the
    // window while the load runs (hold it with ProjectLoadGate).
    TMainForm *StartWindowLoading(const QStringList &arguments = {});
    // Waits until the window is neither loading nor busy (a load, the check
    // of a file to open, and what their ends start), each result taken by
    // the window. The workers are waited for, not the clock.
    void FinishLoad();
    // LoadProjectIntoWindow to its end; its result.
    int Reload();

    // Data folder of an edition, with the trailing slash; created on request.
    QString DataFolder(const QString &editionFolder, bool create = false) const;
    // Writes a stored project image as the working project of an edition,
    // with the scales' language Russian unless "Vagora.ini" names one.
    void PutProject(const QString &imageName, const QString &editionFolder);

    template <typename T> T *Find(const char *name) const
    {
        T *widget = m_form ? m_form->findChild<T *>(QString::fromLatin1(name)) : nullptr;
        if (!widget)
            qWarning("no widget named %s", name);
        return widget;
    }

    // Waits until the window's long work has ended and let go of the busy
    // state. The work runs on worker threads; their ends reach the window as
    // events, so this returns as soon as the last one is handled.
    bool WaitForWork();

    // True when a call queued to this thread is handled at once: the window's
    // handlers returned, none waits in an event loop of its own.
    bool HandlesEvents();

    QString Home() const { return m_home->path(); }
    TMainForm *Form() const { return m_form.get(); }
    // Messages shown since the last call.
    QList<Dialogs::MessageRecord> TakeMessages();

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TMainForm> m_form;
    int m_messagesSeen = 0;
    bool m_keepSizePanel = false; // StartWindow leaves the size panel open
    // StartWindow leaves the first showing's presentation offer on; it comes
    // from a real one-second timer, so other tests turn it off.
    bool m_offerPresentation = false;
};

// Types text as key presses that carry it (QTest's key clicks know ASCII only).
void TypeText(QWidget *widget, const QString &text);

// One value of a project file, or "<none>" without a row.
QString QueryProject(const QString &path, const QString &sql);
