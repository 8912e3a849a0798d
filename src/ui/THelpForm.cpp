/*
 * Shows help pages in a browser window and decides every link click itself. Each target is
 * resolved against the current page; targets outside the folder set by SetHelpFolder go to the
 * desktop handler. An ".htm" page inside the folder is first written out from HelpPages and then
 * loaded. Navigate takes the same path as a clicked link.
 */
#include "ui/THelpForm.h"

#include "app/HelpPages.h"
#include "ui/DesktopOpener.h"
#include "ui/Named.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

THelpForm::THelpForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Справка"));
    resize(784, 461);
    m_browser = Named<QTextBrowser>(this, "Browser");
    // The browser follows no link on its own, so every click reaches BrowserBeforeNavigate2
    // through anchorClicked.
    m_browser->setOpenLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &THelpForm::BrowserBeforeNavigate2);
}

void THelpForm::Navigate(const QUrl &target)
{
    BrowserBeforeNavigate2(target);
}

QUrl THelpForm::CurrentPage() const
{
    return m_browser->source();
}

void THelpForm::BrowserBeforeNavigate2(const QUrl &target)
{
    // Links inside a page are relative to it.
    const QUrl absolute =
        m_browser->source().isValid() ? m_browser->source().resolved(target) : target;
    const QString text = absolute.isLocalFile() ? absolute.toLocalFile() : absolute.toString();
    if (!HelpPages::IsInsideFolder(text, m_helpFolder)) {
        DesktopOpener::Open(absolute);
        return;
    }
    // A link to another help page finds it written, whichever page came first.
    const QFileInfo file(absolute.toLocalFile());
    if (file.suffix() == QLatin1String("htm")) {
        // The page is looked up by its file name without the suffix, so "Manual.htm" looks up
        // "Manual".
        const HelpPage page = HelpPages::Find(file.completeBaseName());
        // An empty page name means no such page exists, so nothing is written, but the browser
        // still loads the file.
        if (!page.pageName.isEmpty())
            HelpPages::WritePage(m_helpFolder, page);
    }
    m_browser->setSource(absolute);
}
