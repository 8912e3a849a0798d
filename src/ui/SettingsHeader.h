#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// The title bar at the top of the keys and the settings page: the page's
// title and its "Справка" button.
class SettingsHeader : public QFrame
{
    Q_OBJECT
public:
    SettingsHeader(const QString &title, const char *helpButtonName, QWidget *parent = nullptr);

    QLabel *title = nullptr;
    QPushButton *buttonHelp = nullptr;
};

// A captioned panel of the settings page: a caption strip over its content.
QFrame *SettingsCaptionedPanel(const char *name, const QString &caption, QWidget *parent);
