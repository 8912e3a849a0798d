/*
 * Defines the four terminal options as singletons built on first use. Each is bound to one
 * Settings row and its two values, and it reads or writes the chosen value through ReadSetting and
 * WriteSetting.
 */
#include "terminal/TerminalOption.h"

#include "project/ProjectSettings.h"

TerminalOption::TerminalOption(const char *setting, const char *first, const char *second)
    : m_setting(QString::fromLatin1(setting)), m_first(QString::fromLatin1(first)),
      m_second(QString::fromLatin1(second))
{
}

const TerminalOption &TerminalOption::Indication()
{
    // Built once on the first call. The returned reference stays valid for the rest of the
    // program, which ShowOrder relies on when it hands out pointers.
    static const TerminalOption option("SettingsOperation", "10", "11");
    return option;
}

const TerminalOption &TerminalOption::Packing()
{
    static const TerminalOption option("OptionPacking", "0", "1");
    return option;
}

const TerminalOption &TerminalOption::AutoReset()
{
    static const TerminalOption option("OptionAutoResetGoods", "0", "1");
    return option;
}

const TerminalOption &TerminalOption::FreePrice()
{
    static const TerminalOption option("OptionFreePrice", "0", "1");
    return option;
}

QVector<const TerminalOption *> TerminalOption::ShowOrder()
{
    return {&Packing(), &Indication(), &AutoReset(), &FreePrice()};
}

bool TerminalOption::ReadSecondChosen(const QSqlDatabase &db) const
{
    // The first value is passed as the default, so a missing row counts as the first choice. For
    // Indication, a stored "12" differs from "10" and counts as the second.
    return ReadSetting(db, m_setting, m_first) != m_first;
}

bool TerminalOption::StoreChoice(const QSqlDatabase &db, bool secondChosen) const
{
    return WriteSetting(db, m_setting, secondChosen ? m_second : m_first, true);
}
