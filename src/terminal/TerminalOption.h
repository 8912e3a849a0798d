#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVector>

// One operating option of the scale terminal: a pair of choices stored as
// one Settings row. The first choice has its own value; any other stored
// value counts as the second choice.
class TerminalOption
{
public:
    static const TerminalOption &Indication(); // "SettingsOperation": "10" / "11"
    static const TerminalOption &Packing();    // "OptionPacking": "0" / "1"
    static const TerminalOption &AutoReset();  // "OptionAutoResetGoods": "0" / "1"
    static const TerminalOption &FreePrice();  // "OptionFreePrice": "0" / "1"

    // The order in which the stored options are shown at project load.
    static QVector<const TerminalOption *> ShowOrder();

    QString Setting() const { return m_setting; }
    QString FirstValue() const { return m_first; }
    QString SecondValue() const { return m_second; }

    // True when the stored value (missing row or NULL: the first value)
    // differs from the first value.
    bool ReadSecondChosen(const QSqlDatabase &db) const;

    // Writes the value of the choice with Changed = 1. Returns false when
    // the project lacks the row (nothing is written then).
    bool StoreChoice(const QSqlDatabase &db, bool secondChosen) const;

private:
    TerminalOption(const char *setting, const char *first, const char *second);

    QString m_setting;
    QString m_first;
    QString m_second;
};
