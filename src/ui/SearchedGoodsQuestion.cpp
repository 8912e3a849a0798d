/*
 * Compares how many goods the list shows with how many there are in all. When a search hides some
 * of them, it asks a Yes/No question whose wording and caption depend on the destination, and goes
 * on only on Yes.
 */
#include "ui/SearchedGoodsQuestion.h"

#include "goods/GoodsView.h"
#include "ui/Dialogs.h"
#include "ui/PageContext.h"

bool ConfirmSearchedGoodsOnly(PageContext &context, GoodsDestination destination)
{
    const GoodsView &goods = context.Goods();
    const int shown = goods.Count();
    const int total = goods.TotalCount();
    // For example, a search showing 40 of 250 goods asks. A search showing 250 of 250, or no
    // search at all, returns true without opening a window.
    if (!goods.Searching() || shown == total)
        return true;
    const bool scales = destination == GoodsDestination::Scales;
    const QString text =
        QStringLiteral(
            "В списке товаров включен поиск. %1 только найденные товары: %2 из %3.\r\n\r\n"
            "%4 только найденные товары?")
            .arg(scales ? QStringLiteral("В весы будут выгружены")
                        : QStringLiteral("На USB-Flash будут записаны"))
            .arg(shown)
            .arg(total)
            .arg(scales ? QStringLiteral("Выгрузить") : QStringLiteral("Записать"));
    const QString caption =
        scales ? QStringLiteral("Выгрузка данных") : QStringLiteral("Запись на USB-Flash");
    return Dialogs::Message(context.Window(), text, caption, Dialogs::Icon::Question,
                            Dialogs::Buttons::YesNo)
           == Dialogs::Answer::Yes;
}
