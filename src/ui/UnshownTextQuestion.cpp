/*
 * Checks the shown goods for unshown characters in two halves through WindowJob::Run. The worker
 * half searches them on its own read-only connection, and the window half turns the result into a
 * yes/no question for then.
 */
#include "ui/UnshownTextQuestion.h"

#include "app/ScaleLanguage.h"
#include "goods/GoodsView.h"
#include "project/ThreadConnection.h"
#include "ui/Dialogs.h"
#include "ui/PageContext.h"
#include "ui/WindowJob.h"
#include "upload/ScaleImageReader.h"
#include "upload/UnshownText.h"

#include <QSqlQuery>

void AskUnshownText(PageContext &context, QObject *owner, const QString &caption,
                    std::function<void(bool goOn)> then)
{
    // The worker gets only values captured here: the file path, the shown-goods selection and the
    // table chosen now.
    const QString projectPath = context.ProjectDatabase().databaseName();
    const ShownGoods shown = context.Goods().Shown();
    const ScaleCharTable *table = &ActiveScaleCharTable();
    WindowJob::Run(
        owner,
        [projectPath, shown, table] {
            UnshownText found;
            ThreadConnection connection(projectPath, ThreadConnection::Mode::ReadOnly);
            QString error;
            // A project that cannot be read is reported by the build that follows.
            if (!connection.Open(&error))
                return found;
            const QSqlDatabase db = connection.Database();
            QSqlQuery goods = shown.Select(db, ScaleImageReader::GoodsColumnList());
            // A failed search counts as nothing found, so the caller goes on without a question.
            if (!FindUnshownText(db, &goods, *table, found, &error))
                found = UnshownText();
            return found;
        },
        [&context, caption, then](const UnshownText &found) {
            // With zero goods found, then gets true without a dialog; otherwise only Yes gives
            // true.
            then(found.goods == 0
                 || Dialogs::Message(context.Window(), UnshownTextQuestion(found, ActiveLCID()),
                                     caption, Dialogs::Icon::Question, Dialogs::Buttons::YesNo)
                        == Dialogs::Answer::Yes);
        });
}
