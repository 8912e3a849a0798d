#include "ui/UnshownTextQuestion.h"

#include "app/ScaleLanguage.h"
#include "goods/GoodsView.h"
#include "ui/Dialogs.h"
#include "ui/PageContext.h"
#include "upload/ScaleImageReader.h"
#include "upload/UnshownText.h"

#include <QSqlQuery>

bool ConfirmUnshownText(PageContext &context, const QString &caption)
{
    // One forward pass over the goods the list shows, short enough for the
    // window's thread: no event loop runs meanwhile, so nothing can change them.
    const QSqlDatabase db = context.ProjectDatabase();
    QSqlQuery goods = context.Goods().Select(db, ScaleImageReader::GoodsColumnList());
    UnshownText found;
    QString error;
    // A project that cannot be read is reported by the build that follows.
    if (!FindUnshownText(db, &goods, ActiveScaleCharTable(), found, &error) || found.goods == 0)
        return true;
    return Dialogs::Message(context.Window(), UnshownTextQuestion(found, ActiveLCID()), caption,
                            Dialogs::Icon::Question, Dialogs::Buttons::YesNo)
           == Dialogs::Answer::Yes;
}
