#pragma once

#include <QWidget>

class QScrollArea;
class TMainForm;

// The terminal options page ("Настройки").
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsPage(TMainForm &form, QWidget *parent = nullptr);

    // Shows the terminal options of the project (called by every load).
    void ShowTerminalOptions();

    QScrollArea *scrollBoxSettings = nullptr;

private:
    TMainForm &m_form;
};
