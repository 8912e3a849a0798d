/*
 * Builds a frameless modal dialog that explains the layout of the goods spreadsheet. It holds a
 * hidden caption strip, a sample picture, a "don't show again" check box and a close button.
 * ShowAndAskToHide either runs it modally, centred on the primary screen, or in Dialogs' test mode
 * shows it, hands it to the stored test visit and hides it. Both paths return the check box state.
 */
#include "ui/TGoodsFormatForm.h"

#include "ui/Dialogs.h"
#include "ui/GoodsSheetSample.h"
#include "ui/Named.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A function-local static, so the visit set by SetTestVisit stays for every window and every later
// call until it is replaced.
TGoodsFormatForm::TestVisit &Visit()
{
    static TGoodsFormatForm::TestVisit visit;
    return visit;
}

} // namespace

TGoodsFormatForm::TGoodsFormatForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TGoodsFormatForm"));
    setModal(true);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    // The window has no frame of its own, so this box draws its edge.
    auto *border = Named<QFrame>(this, "PanelGoodsFormat");
    border->setFrameShape(QFrame::Box);
    frame->addWidget(border);
    auto *layout = new QVBoxLayout(border);

    // The caption strip belongs to the window but stays hidden.
    auto *caption = Named<QFrame>(border, "PanelGoodsFormatCaption");
    auto *captionLayout = new QHBoxLayout(caption);
    captionLayout->addWidget(
        new QLabel(QStringLiteral("   Структура справочника товаров"), caption), 1);
    auto *closeMark = Named<QToolButton>(caption, "ButtonGoodsFormatCloseMark");
    closeMark->setText(QStringLiteral("X"));
    captionLayout->addWidget(closeMark);
    caption->hide();
    layout->addWidget(caption);

    auto *intro =
        Named<QLabel>(border, "LabelGoodsFormatIntro",
                      QStringLiteral("Структура справочника товаров в формате таблицы Excel "
                                     "представлена на рисунке:"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(Named<GoodsSheetSample>(border, "ImageGoodsFormatSample"), 1);
    auto *rules = Named<QLabel>(
        border, "LabelGoodsFormatRules",
        QStringLiteral("Первая строка таблицы содержит названия характеристик товара. Каждая "
                       "последующая строка содержит значения характеристик товаров в виде "
                       "\"одна строка - один товар\".\nПри импорте справочника товаров первая "
                       "строка таблицы игнорируется. Характеристики товаров импортируются, "
                       "начиная со второй строки."));
    rules->setWordWrap(true);
    layout->addWidget(rules);

    auto *bottom = new QHBoxLayout;
    checkGoodsFormatDontShow = Named<QCheckBox>(border, "CheckGoodsFormatDontShow",
                                                QStringLiteral("Не показывать больше это окно"));
    bottom->addWidget(checkGoodsFormatDontShow, 1);
    auto *close = Named<QPushButton>(border, "ButtonGoodsFormatClose", QStringLiteral("Закрыть"));
    close->setDefault(true);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The X button of the hidden caption closes the window the same way as Закрыть.
    connect(closeMark, &QToolButton::clicked, this, &QDialog::accept);
}

bool TGoodsFormatForm::ShowAndAskToHide()
{
    if (Dialogs::TestMode()) {
        show();
        // An empty visit is skipped, so the window is hidden at once.
        if (Visit())
            Visit()(*this);
        hide();
        return checkGoodsFormatDontShow->isChecked();
    }
    // The size is settled first so that rect() below is the final one for centring; without a
    // primary screen the window stays where it is.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    exec();
    // The check box is read after exec returns, whichever button closed the window.
    return checkGoodsFormatDontShow->isChecked();
}

void TGoodsFormatForm::SetTestVisit(TestVisit visit)
{
    Visit() = std::move(visit);
}
