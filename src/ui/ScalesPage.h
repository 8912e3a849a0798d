#pragma once

#include <QWidget>

class BusyAnimation;
class QPushButton;
class QTableView;
class TMainForm;

// The scales page ("Весы"): the list of scales, the search and the upload.
class ScalesPage : public QWidget
{
    Q_OBJECT
public:
    explicit ScalesPage(TMainForm &form, QWidget *parent = nullptr);

    // The window has (re)opened the project database; the page opens its data.
    void ProjectLoaded();
    // The project connection is about to close; the page lets go of its data.
    void ProjectClosing();

    QTableView *gridScales = nullptr;
    QPushButton *buttonScalesDelete = nullptr;
    QPushButton *buttonScalesCheck = nullptr;
    BusyAnimation *animationScales = nullptr;

private:
    TMainForm &m_form;
};
