#pragma once

#include <QWidget>

class KeysBoard;
class QPushButton;
class QRadioButton;
class QScrollArea;
class PageContext;

// The quick-call keys page ("Кнопки"): the choice of the 8-key or the
// 64-key keyboard and a good on every key, written to the project at once.
class KeysPage : public QWidget
{
    Q_OBJECT
public:
    explicit KeysPage(PageContext &context, QWidget *parent = nullptr);

    // Refreshes all key rows from the goods list and the Keypad table and
    // selects the stored keyboard (called by every load and after goods
    // are saved or deleted).
    void BuildQuickCallKeys();
    // Shows the rows of the stored keyboard size.
    void ShowKeysQuantity();
    // The page became current: the rows are rebuilt only when the goods
    // list changed since the last build (its search, order or goods).
    void PageShown();

    void RadioKeys8Click();
    void RadioKeys64Click();

    // The keyboard the scale data is built for: true for 64 keys.
    bool Keys64Chosen() const;
    // One wheel notch: scrolls the 64-key rows while they are shown.
    void WheelNotch(bool down);

protected:
    void showEvent(QShowEvent *event) override;

private:
    PageContext &m_context;
    QPushButton *buttonHelpKeys = nullptr;
    QRadioButton *radioKeys8 = nullptr;
    QRadioButton *radioKeys64 = nullptr;
    QScrollArea *scrollBox8Keys = nullptr;
    QScrollArea *scrollBox64Keys = nullptr;
    KeysBoard *m_board = nullptr;
    bool m_listChanged = true; // the goods list changed since the last build
};
