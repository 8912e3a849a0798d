#include "ui/KeysPage.h"

#include "ui/Named.h"
#include "ui/TMainForm.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

KeysPage::KeysPage(TMainForm &form, QWidget *parent) : QWidget(parent), m_form(form)
{
    auto *layout = new QVBoxLayout(this);
    auto *mode = new QHBoxLayout;
    radioKeys8 = Named<QRadioButton>(this, "RadioKeys8", QStringLiteral("8 кнопок"));
    radioKeys64 = Named<QRadioButton>(this, "RadioKeys64", QStringLiteral("64 кнопки"));
    radioKeys8->setChecked(true);
    mode->addWidget(radioKeys8);
    mode->addWidget(radioKeys64);
    mode->addStretch();
    layout->addLayout(mode);

    scrollBox8Keys = Named<QScrollArea>(this, "ScrollBox8Keys");
    scrollBox8Keys->setWidgetResizable(true);
    scrollBox8Keys->setWidget(new QWidget(scrollBox8Keys));
    scrollBox64Keys = Named<QScrollArea>(this, "ScrollBox64Keys");
    scrollBox64Keys->setWidgetResizable(true);
    scrollBox64Keys->setWidget(new QWidget(scrollBox64Keys));
    scrollBox64Keys->hide();
    layout->addWidget(scrollBox8Keys, 1);
    layout->addWidget(scrollBox64Keys, 1);
}

void KeysPage::BuildQuickCallKeys()
{
}
