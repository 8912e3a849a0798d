#include "ui/SettingsPage.h"

#include "ui/Named.h"
#include "ui/TMainForm.h"

#include <QScrollArea>
#include <QVBoxLayout>

SettingsPage::SettingsPage(TMainForm &form, QWidget *parent) : QWidget(parent), m_form(form)
{
    auto *layout = new QVBoxLayout(this);
    scrollBoxSettings = Named<QScrollArea>(this, "ScrollBoxSettings");
    scrollBoxSettings->setWidgetResizable(true);
    scrollBoxSettings->setWidget(new QWidget(scrollBoxSettings));
    layout->addWidget(scrollBoxSettings);
}

void SettingsPage::ShowTerminalOptions()
{
}
