/*
 * Shows the help pages and the presentations for the main window. ShowHelpPage writes a page into
 * the help folder and opens it in the one help form, centred on the primary screen.
 * ShowPresentation hands the how-to form a numbered list of slide images from the resources.
 */
#include "ui/HelpWindows.h"

#include "app/AppPaths.h"
#include "app/HelpPages.h"
#include "ui/Dialogs.h"
#include "ui/THelpForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace {
// Loads the images prefix1 to prefix<count> from the help resources. For example, "how" with 8
// gives how1.png to how8.png.
QList<QImage> Slides(const QString &prefix, int count)
{
    QList<QImage> slides;
    for (int i = 1; i <= count; ++i)
        slides.append(QImage(QStringLiteral(":/help/slides/%1%2.png").arg(prefix).arg(i)));
    return slides;
}
} // namespace

HelpWindows::HelpWindows(QWidget *window, Edition edition, const QString &makerFolder)
    : QObject(window), m_window(window), m_edition(edition), m_makerFolder(makerFolder),
      m_helpForm(new THelpForm(window)), m_howToForm(new THowToForm(window))
{
}

void HelpWindows::ShowHelpPage(const QString &pageName, const QString &section)
{
    // An open help form is only restored and raised; the page is not written or navigated again.
    if (m_helpForm->isVisible()) {
        m_helpForm->showNormal();
        m_helpForm->raise();
        return;
    }
    const HelpPage page = HelpPages::Find(pageName);
    CreateFolder(m_makerFolder);
    const QString folder = HelpPages::Folder(m_edition, m_makerFolder);
    // An unknown page name comes back with an empty pageName and gets the same message as a page
    // that could not be written.
    if (page.pageName.isEmpty() || !HelpPages::WritePage(folder, page)) {
        Dialogs::Error(m_window, QStringLiteral("Невозможно открыть файл справки ") + pageName,
                       QStringLiteral("Ошибка"));
        return;
    }
    m_helpForm->SetHelpFolder(folder);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_helpForm->move(screen->availableGeometry().center() - m_helpForm->rect().center());
    m_helpForm->show();
    QUrl target = QUrl::fromLocalFile(HelpPages::PagePath(folder, page));
    // The section becomes the URL fragment, so the form scrolls to that anchor.
    if (!section.isEmpty())
        target.setFragment(section);
    m_helpForm->Navigate(target);
}

void HelpWindows::ShowPresentation(THowToForm::Mode mode)
{
    if (mode == THowToForm::Mode::HowItWorks)
        m_howToForm->ShowPresentation(mode, Slides(QStringLiteral("how"), 8));
    else
        m_howToForm->ShowPresentation(mode, Slides(QStringLiteral("example"), 6));
}
