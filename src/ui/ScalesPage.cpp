#include "ui/ScalesPage.h"

#include "ui/BusyAnimation.h"
#include "ui/Named.h"
#include "ui/TMainForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

ScalesPage::ScalesPage(TMainForm &form, QWidget *parent) : QWidget(parent), m_form(form)
{
    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QHBoxLayout;
    buttonScalesDelete = Named<QPushButton>(this, "ButtonScalesDelete", QStringLiteral("Удалить"));
    buttonScalesCheck = Named<QPushButton>(this, "ButtonScalesCheck", QStringLiteral("Проверить связь"));
    toolbar->addWidget(buttonScalesDelete);
    toolbar->addWidget(buttonScalesCheck);
    toolbar->addStretch();
    layout->addLayout(toolbar);
    gridScales = Named<QTableView>(this, "GridScales");
    layout->addWidget(gridScales, 1);
    animationScales = Named<BusyAnimation>(this, "AnimationScales");
    layout->addWidget(animationScales);
}

void ScalesPage::ProjectLoaded()
{
}

void ScalesPage::ProjectClosing()
{
}
