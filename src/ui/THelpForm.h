#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;

// "Справка": the help pages written out to the help folder, shown in a
// browser. Closing only hides it.
class THelpForm : public QWidget
{
    Q_OBJECT
public:
    explicit THelpForm(QWidget *parent = nullptr);

    // The folder whose pages the window shows itself; anything else goes to
    // the desktop's handler.
    void SetHelpFolder(const QString &folder) { m_helpFolder = folder; }
    // Shows a page file of the help folder.
    void Navigate(const QUrl &target);
    QUrl CurrentPage() const;

private:
    // Before every navigation, the first included.
    void BrowserBeforeNavigate2(const QUrl &target);

    QTextBrowser *m_browser = nullptr;
    QString m_helpFolder;
};
