#include "ui/UnshownTextQuestion.h"

#include "app/ScaleLanguage.h"
#include "goods/GoodsView.h"
#include "ui/BusyState.h"
#include "ui/Dialogs.h"
#include "ui/OffWindowThread.h"
#include "ui/PageContext.h"
#include "upload/ScaleImageReader.h"
#include "upload/UnshownText.h"

#include <QSqlError>
#include <QUuid>

bool ConfirmUnshownText(PageContext &context, const QString &caption)
{
    UnshownText found;
    bool read = false;
    {
        const BusyState::Hold busy(context.Busy());
        const QString projectPath = context.ProjectDatabase().databaseName();
        const GoodsView &shownGoods = context.Goods();
        const ScaleCharTable &table = ActiveScaleCharTable();
        // Read off the window's thread on a connection of that thread's own.
        RunOffWindowThread([&] {
            const QString name = QStringLiteral("unshown-text-") + QUuid::createUuid().toString();
            {
                QSqlDatabase own = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                own.setDatabaseName(projectPath);
                own.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
                if (own.open()) {
                    QSqlQuery goods = shownGoods.Select(own, ScaleImageReader::GoodsColumnList());
                    QString error;
                    read = FindUnshownText(own, &goods, table, found, &error);
                }
            }
            QSqlDatabase::removeDatabase(name);
        });
        if (!busy.ProjectStillLoaded())
            return false;
    }
    // A project that cannot be read is reported by the build that follows.
    if (!read || found.goods == 0)
        return true;
    return Dialogs::Message(context.Window(), UnshownTextQuestion(found, ActiveLCID()), caption,
                            Dialogs::Icon::Question, Dialogs::Buttons::YesNo)
           == Dialogs::Answer::Yes;
}
