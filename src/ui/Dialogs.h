#pragma once

#include <QList>
#include <QString>

class QWidget;

// Every message box and file dialog of the program goes through here. In test
// mode nothing modal ever opens: the answers and file names queued by the test
// are handed out in order (a message without a queued answer gets its
// "escape" answer, a file dialog without a queued name is cancelled) and every
// call is recorded for the test to read back.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    struct MessageRecord
    {
        QString text;
        QString caption;
        Icon icon;
        Buttons buttons;
        QString title; // what the box's title bar shows: the caption, else ApplicationTitle()
    };
    struct FileRecord
    {
        bool save;
        QString title;
        QString filter;
        QString defaultSuffix;
        QString proposedName;
        QString folder; // where the dialog starts
    };

    // "Lumora": the title of a message box without a caption of its own (the
    // window system would otherwise show the program's internal name).
    static QString ApplicationTitle();

    static Answer Message(QWidget *parent, const QString &text, const QString &caption, Icon icon,
                          Buttons buttons = Buttons::Ok);
    // OK button with an error icon.
    static void Error(QWidget *parent, const QString &text, const QString &caption);

    // filter in Qt's form ("Файл базы (*.mdb)"); defaultSuffix without the dot.
    // Return the chosen path, or an empty text when cancelled. The dialogs
    // start in the folder of the last file chosen, else the documents folder;
    // a startFolder given overrides that.
    static QString OpenFileName(QWidget *parent, const QString &title, const QString &filter,
                                const QString &defaultSuffix,
                                const QString &startFolder = QString());
    static QString SaveFileName(QWidget *parent, const QString &title, const QString &filter,
                                const QString &defaultSuffix, const QString &proposedName);

    // Test seam.
    static void SetTestMode(bool on);
    static bool TestMode();
    static void QueueAnswer(Answer answer);
    static void QueueFileName(const QString &path); // an empty text cancels
    static QList<MessageRecord> Messages();
    static QList<FileRecord> FileDialogs();
    static int PendingAnswers();
    static int PendingFileNames();
    static void Reset();
};
