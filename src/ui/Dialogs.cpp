/*
 * Runs every message box and file dialog, or in test mode fakes them from one static TestState.
 * Message and the file-dialog helper check the on flag first. When it is set, they append a
 * record, hand out the next queued answer or file name, and fall back to the escape answer or an
 * empty name. Otherwise they build and run a real QMessageBox or QFileDialog. The query functions
 * and Reset let a test read and clear that state; SetTestMode only flips the flag, so queues and
 * records survive it.
 */
#include "ui/Dialogs.h"

#include "app/DialogFolder.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QQueue>

namespace {

// Shared by all calls through State(). Answers and file names are consumed front first, while
// messages and files only grow until Reset.
struct TestState
{
    bool on = false;
    QQueue<Dialogs::Answer> answers;
    QQueue<QString> fileNames;
    QList<Dialogs::MessageRecord> messages;
    QList<Dialogs::FileRecord> files;
};

TestState &State()
{
    static TestState state;
    return state;
}

// Gives the answer for leaving a box without a choosing button: Ok for an OK box, No for Yes/No,
// and Cancel for Yes/No/Cancel.
Dialogs::Answer EscapeAnswer(Dialogs::Buttons buttons)
{
    switch (buttons) {
    case Dialogs::Buttons::Ok:
        return Dialogs::Answer::Ok;
    case Dialogs::Buttons::YesNo:
        return Dialogs::Answer::No;
    case Dialogs::Buttons::YesNoCancel:
        break;
    }
    return Dialogs::Answer::Cancel;
}

QMessageBox::Icon BoxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::None:
        return QMessageBox::NoIcon;
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        break;
    }
    return QMessageBox::Question;
}

QString RunFileDialog(QWidget *parent, bool save, const QString &title, const QString &filter,
                      const QString &defaultSuffix, const QString &proposedName,
                      const QString &startFolder = QString())
{
    TestState &state = State();
    // A start folder passed in wins; otherwise DialogFolder::Start decides.
    const QString folder = startFolder.isEmpty() ? DialogFolder::Start() : startFolder;
    if (state.on) {
        // The record keeps the folder actually used, so a test can check where the dialog would
        // start.
        state.files.append({save, title, filter, defaultSuffix, proposedName, folder});
        const QString chosen = state.fileNames.isEmpty() ? QString() : state.fileNames.dequeue();
        // Remember gets the chosen name here even when it is empty.
        DialogFolder::Remember(chosen);
        return chosen;
    }
    QFileDialog dialog(parent, title);
    dialog.setDirectory(folder);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening needs an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save)
        dialog.selectFile(proposedName);
    // A cancel, or an accept with no file, gives an empty text without calling Remember.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog.selectedFiles().constFirst();
    DialogFolder::Remember(chosen);
    return chosen;
}

} // namespace

QString Dialogs::ApplicationTitle()
{
    return QStringLiteral("Lumora");
}

Dialogs::Answer Dialogs::Message(QWidget *parent, const QString &text, const QString &caption,
                                 Icon icon, Buttons buttons)
{
    // An empty caption shows the application title. The record keeps both the caption passed in
    // and the title shown.
    const QString title = caption.isEmpty() ? ApplicationTitle() : caption;
    TestState &state = State();
    if (state.on) {
        state.messages.append({text, caption, icon, buttons, title});
        // A queued answer is returned as is, whatever the buttons: a queued Yes for an OK box
        // returns Yes.
        return state.answers.isEmpty() ? EscapeAnswer(buttons) : state.answers.dequeue();
    }
    QMessageBox box(BoxIcon(icon), title, text, QMessageBox::NoButton, parent);
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Any result other than Yes, No or Ok, such as Cancel on a Yes/No/Cancel box, gets the escape
    // answer.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        return EscapeAnswer(buttons);
    }
}

void Dialogs::Error(QWidget *parent, const QString &text, const QString &caption)
{
    Message(parent, text, caption, Icon::Error, Buttons::Ok);
}

QString Dialogs::OpenFileName(QWidget *parent, const QString &title, const QString &filter,
                              const QString &defaultSuffix, const QString &startFolder)
{
    return RunFileDialog(parent, false, title, filter, defaultSuffix, QString(), startFolder);
}

QString Dialogs::SaveFileName(QWidget *parent, const QString &title, const QString &filter,
                              const QString &defaultSuffix, const QString &proposedName)
{
    return RunFileDialog(parent, true, title, filter, defaultSuffix, proposedName);
}

void Dialogs::SetTestMode(bool on)
{
    State().on = on;
}

bool Dialogs::TestMode()
{
    return State().on;
}

void Dialogs::QueueAnswer(Answer answer)
{
    State().answers.enqueue(answer);
}

void Dialogs::QueueFileName(const QString &path)
{
    State().fileNames.enqueue(path);
}

QList<Dialogs::MessageRecord> Dialogs::Messages()
{
    return State().messages;
}

QList<Dialogs::FileRecord> Dialogs::FileDialogs()
{
    return State().files;
}

int Dialogs::PendingAnswers()
{
    return int(State().answers.size());
}

int Dialogs::PendingFileNames()
{
    return int(State().fileNames.size());
}

// Leaves the test-mode flag as it is, and also calls DialogFolder::Forget.
void Dialogs::Reset()
{
    TestState &state = State();
    state.answers.clear();
    state.fileNames.clear();
    state.messages.clear();
    state.files.clear();
    DialogFolder::Forget();
}
