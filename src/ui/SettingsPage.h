#pragma once

#include <QWidget>

class QComboBox;
class QFrame;
class QPushButton;
class QRadioButton;
class QScrollArea;
class PageContext;
class TerminalOption;

// The terminal options page ("Настройки"): four options of the scale
// terminal, each a pair of choices written to the project at every change.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsPage(PageContext &context, QWidget *parent = nullptr);

    // Shows the options of the loaded project (called by every load). A
    // choice that changes on the screen is stored as a click would store it.
    void ShowTerminalOptions();

    // One handler per pair, run when either of its buttons becomes chosen.
    void RadioPromIndicationClick();
    void RadioOptionPackingOffClick();
    void RadioOptionAutoresetOffClick();
    void RadioOptionFreePriceOffClick();

    // The scales' language picked in its box: stored and in effect at once.
    void ComboScaleLanguageChange();
    // Shows the language in effect (the page shows it at every load).
    void ShowScaleLanguage();

    // The indication the scale data is built for: true for the trade one.
    bool TradeIndicationChosen() const;
    // One wheel notch over the page.
    void WheelNotch(bool down);

private:
    struct OptionPair
    {
        const TerminalOption *option;
        QRadioButton *first;
        QRadioButton *second;
        void (SettingsPage::*click)();
    };

    QWidget *BuildIndicationPanel(QWidget *parent);
    QFrame *BuildLanguagePanel(QWidget *parent);
    QFrame *BuildOnOffPanel(const char *name, const QString &caption, const char *offName,
                            const char *onName, const QString &explanation, QRadioButton *&off,
                            QRadioButton *&on);
    void Pair(const TerminalOption &option, QRadioButton *first, QRadioButton *second,
              void (SettingsPage::*click)());
    // Stores the pair's choice; false when the project lacks its row.
    bool StoreChoice(const TerminalOption &option);

    PageContext &m_context;
    QPushButton *buttonHelpSettings = nullptr;
    QScrollArea *scrollBoxSettings = nullptr;
    QFrame *panelOptionIndication = nullptr;
    QFrame *panelOptionPacking = nullptr;
    QFrame *panelOptionAutoReset = nullptr;
    QFrame *panelOptionFreePrice = nullptr;
    QFrame *panelScaleLanguage = nullptr;
    QComboBox *comboScaleLanguage = nullptr;
    QRadioButton *radioPromIndication = nullptr;
    QRadioButton *radioTradeIndication = nullptr;
    QRadioButton *radioOptionPackingOff = nullptr;
    QRadioButton *radioOptionPackingOn = nullptr;
    QRadioButton *radioOptionAutoresetOff = nullptr;
    QRadioButton *radioOptionAutoResetOn = nullptr;
    QRadioButton *radioOptionFreePriceOff = nullptr;
    QRadioButton *radioOptionFreePriceOn = nullptr;
    QVector<OptionPair> m_pairs;
};
