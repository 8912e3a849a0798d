#pragma once

#include "app/Edition.h"
#include "ui/THowToForm.h"

#include <QObject>
#include <QString>

class THelpForm;
class QWidget;

// The help window and the presentation, as the main window offers them.
class HelpWindows : public QObject
{
    Q_OBJECT
public:
    HelpWindows(QWidget *window, Edition edition, const QString &makerFolder);

    // Writes the page out when needed and shows it; a help window already
    // shown is only brought back to its normal size. A section names an
    // anchor of the page to scroll to.
    void ShowHelpPage(const QString &pageName, const QString &section = QString());
    void ShowPresentation(THowToForm::Mode mode);

    THelpForm *HelpForm() const { return m_helpForm; }
    THowToForm *HowToForm() const { return m_howToForm; }

private:
    QWidget *m_window;
    Edition m_edition;
    QString m_makerFolder;
    THelpForm *m_helpForm;
    THowToForm *m_howToForm;
};
