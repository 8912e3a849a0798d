#pragma once

#include <QWidget>

class QRadioButton;
class QScrollArea;
class TMainForm;

// The quick-call keys page ("Кнопки"): 8 or 64 keys.
class KeysPage : public QWidget
{
    Q_OBJECT
public:
    explicit KeysPage(TMainForm &form, QWidget *parent = nullptr);

    // Builds the rows of quick-call keys from the project (called by every load).
    void BuildQuickCallKeys();

    QRadioButton *radioKeys8 = nullptr;
    QRadioButton *radioKeys64 = nullptr;
    QScrollArea *scrollBox8Keys = nullptr;
    QScrollArea *scrollBox64Keys = nullptr;

private:
    TMainForm &m_form;
};
