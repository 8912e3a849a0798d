/*
 * Gives each window test a private account and brings the main window to a settled state.
 * InitAccount points the XDG data and runtime paths at a new temporary home, puts Dialogs in test
 * mode and clears the per-test flags. StartWindow or StartWindowLoading then create the TMainForm
 * kept in m_form. FinishLoad, Reload and WaitForWork spin the event loop until the form's load and
 * busy state end. TakeMessages reads the recorded dialogs a batch at a time through
 * m_messagesSeen, and CleanupWindow destroys the form before Dialogs is reset.
 */
#include "WindowTestBase.h"

#include "project/ProjectImages.h"
#include "scales/SearchStop.h"
#include "ui/BusyState.h"
#include "ui/ScalesPage.h"

#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

void WindowTestBase::InitAccount()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir().mkpath(m_home->filePath(QStringLiteral("data"))));
    QVERIFY(QDir().mkpath(m_home->filePath(QStringLiteral("run"))));
    // XDG_RUNTIME_DIR is expected to be reachable by its owner only; Qt's standard paths warn
    // about a runtime folder with wider rights.
    QFile::setPermissions(m_home->filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", m_home->filePath(QStringLiteral("run")).toLocal8Bit());
    Dialogs::SetTestMode(true);
    Dialogs::Reset();
    // Restarts with the Dialogs reset, so TakeMessages counts from this test's first message.
    m_messagesSeen = 0;
    m_keepSizePanel = false;
    m_offerPresentation = false;
}

void WindowTestBase::CleanupWindow()
{
    m_form.reset();
    Dialogs::Reset();
}

TMainForm *WindowTestBase::StartWindowLoading(const QStringList &arguments)
{
    // The program name goes first, as argv would have it, so the form reads the test's arguments
    // as the real ones.
    m_form = std::make_unique<TMainForm>(QStringList{QStringLiteral("lumora")} + arguments);
    if (!m_offerPresentation)
        m_form->SetFirstShowDone(true);
    return m_form.get();
}

void WindowTestBase::FinishLoad()
{
    // Also the check of a file to open, which holds the busy state. Each
    // worker's end posts its result to the window, which wakes this loop.
    while (m_form && (m_form->ProjectLoading() || m_form->Busy().IsBusy()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int WindowTestBase::Reload()
{
    int result = 1;
    // The callback writes into this frame's result by reference; FinishLoad keeps the frame alive
    // until the load and what it starts have ended.
    m_form->LoadProjectIntoWindow([&result](int loaded) { result = loaded; });
    FinishLoad();
    return result;
}

TMainForm *WindowTestBase::StartWindow(const QStringList &arguments)
{
    m_form = std::make_unique<TMainForm>(QStringList{QStringLiteral("lumora")} + arguments);
    FinishLoad();
    if (!m_offerPresentation)
        m_form->SetFirstShowDone(true);
    // A window test never searches this machine's networks or serial ports:
    // "Найти" finds nothing unless the test gives it a search of its own.
    DiscoverySeams nothing;
    // Every seam gives an empty or failing answer: no interfaces, an empty broadcast outcome, no
    // serial scale; the address function gives the loopback address.
    nothing.interfaceList = [] { return InterfaceList(); };
    nothing.broadcast = [](const QString &, SearchStop &) { return BroadcastOutcome(); };
    nothing.probeSerial = [](int, FoundScale *) { return false; };
    qobject_cast<ScalesPage *>(m_form->SheetScales())->SetScaleSearch(nothing, [] {
        return QStringLiteral("127.0.0.1");
    });
    auto *sizePanel = m_form->findChild<QWidget *>(QStringLiteral("PanelNewSize"));
    // Only a panel that exists and is shown is closed through its button; m_keepSizePanel leaves
    // it for the test.
    if (!m_keepSizePanel && sizePanel && !sizePanel->isHidden())
        m_form->findChild<QPushButton *>(QStringLiteral("ButtonStartWorking"))->click();
    return m_form.get();
}

QString WindowTestBase::DataFolder(const QString &editionFolder, bool create) const
{
    // For editionFolder "Shop" this is "<home>/data/Tarvik/Shop/".
    const QString folder =
        m_home->filePath(QStringLiteral("data/Tarvik/")) + editionFolder + QLatin1Char('/');
    if (create)
        QDir().mkpath(folder);
    return folder;
}

void WindowTestBase::PutProject(const QString &imageName, const QString &editionFolder)
{
    QVERIFY(
        WriteStoredImage(imageName, DataFolder(editionFolder, true) + QStringLiteral("Data.mdb")));
    // The account's scales speak Russian whatever the locale the tests run
    // under, unless the test chose a language itself.
    QSettings ini(DataFolder(editionFolder) + QStringLiteral("Vagora.ini"), QSettings::IniFormat);
    if (!ini.contains(QStringLiteral("Settings/LCID")))
        ini.setValue(QStringLiteral("Settings/LCID"), QStringLiteral("419"));
}

QList<Dialogs::MessageRecord> WindowTestBase::TakeMessages()
{
    const QList<Dialogs::MessageRecord> all = Dialogs::Messages();
    // With 5 messages recorded and 3 seen, mid(3) returns the last 2 and the count becomes 5; a
    // count beyond the record gives an empty list.
    const QList<Dialogs::MessageRecord> fresh = all.mid(m_messagesSeen);
    m_messagesSeen = int(all.size());
    return fresh;
}

void TypeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // Key code 0 with the character as text: widgets read the text, so Cyrillic and other
        // non-ASCII characters arrive.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

QString QueryProject(const QString &path, const QString &sql)
{
    QString result = QStringLiteral("<none>");
    const QString name = QStringLiteral("query-project");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                result = query.value(0).toString();
            else if (!query.isActive())
                result = QStringLiteral("<error>");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

bool WindowTestBase::HandlesEvents()
{
    bool served = false;
    // Queued, the lambda runs only when this thread's loop dispatches posted events; one
    // processEvents pass shows whether it can.
    QMetaObject::invokeMethod(
        this, [&served] { served = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    return served;
}

bool WindowTestBase::WaitForWork()
{
    // The timeout only bounds a hung worker.
    return QTest::qWaitFor([this] { return !m_form || !m_form->Busy().IsBusy(); }, 300000);
}
