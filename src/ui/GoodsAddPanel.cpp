/*
 * A movable panel for entering or editing one goods item: PLU, price, shelf life, name and
 * ingredients boxes plus a centring checkbox. Key filters keep the three line boxes to their
 * allowed characters, the two text boxes are cut to their limits, and every edit emits
 * BoxesEdited. The owner fills the boxes with Fill and reads them back with Boxes, which splits
 * the name and ingredients as the boxes wrap them on screen. RememberOpeningValues takes a
 * snapshot that Changed compares against later. Dragging the caption moves the panel, which is
 * pushed back inside its parent on release.
 */
#include "ui/GoodsAddPanel.h"

#include "goods/GoodsLines.h"
#include "goods/PriceText.h"
#include "goods/TextCut.h"
#include "ui/Named.h"
#include "ui/TypedCharacter.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

GoodsAddPanel::GoodsAddPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PanelAddGoods"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *grid = new QGridLayout(this);
    panelAddGoodsCaption =
        Named<QLabel>(this, "PanelAddGoodsCaption", QStringLiteral("   Добавить товар"));
    panelAddGoodsCaption->setCursor(Qt::SizeAllCursor);
    panelAddGoodsCaption->setAutoFillBackground(true);
    panelAddGoodsCaption->setBackgroundRole(QPalette::Highlight);
    panelAddGoodsCaption->setForegroundRole(QPalette::HighlightedText);
    // The panel receives the caption's mouse events so it can drag itself.
    panelAddGoodsCaption->installEventFilter(this);
    grid->addWidget(panelAddGoodsCaption, 0, 0, 1, 2);

    panelAddGoodsEditPlu = Named<QLineEdit>(this, "PanelAddGoodsEditPlu");
    panelAddGoodsEditPlu->setMaxLength(6);
    panelAddGoodsEditPrice = Named<QLineEdit>(this, "PanelAddGoodsEditPrice");
    panelAddGoodsEditPrice->setMaxLength(9);
    panelAddGoodsEditShelfLife = Named<QLineEdit>(this, "PanelAddGoodsEditShelfLife");
    panelAddGoodsEditShelfLife->setMaxLength(3);
    panelAddGoodsEditName = Named<QPlainTextEdit>(this, "PanelAddGoodsEditName");
    panelAddGoodsEditIngredients = Named<QPlainTextEdit>(this, "PanelAddGoodsEditIngredients");
    for (QPlainTextEdit *box : {panelAddGoodsEditName, panelAddGoodsEditIngredients}) {
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Long words may wrap anywhere, so ShownLines can split them mid-word.
        box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        box->setTabChangesFocus(true);
    }
    panelAddGoodsAlignment =
        Named<QCheckBox>(this, "PanelAddGoodsAlignment", QStringLiteral("Центровка наименования"));
    const QList<QPair<QString, QWidget *>> rows = {
        {QStringLiteral("PLU"), panelAddGoodsEditPlu},
        {QStringLiteral("Цена"), panelAddGoodsEditPrice},
        {QStringLiteral("Срок годности (дней)"), panelAddGoodsEditShelfLife},
        {QStringLiteral("Наименование"), panelAddGoodsEditName},
        {QStringLiteral("Состав"), panelAddGoodsEditIngredients}};
    // Row 0 holds the caption across both columns, and the five label rows fill rows 1 to 5. That
    // leaves row at 6 for the checkbox and 7 for the buttons.
    int row = 1;
    for (const auto &entry : rows) {
        grid->addWidget(new QLabel(entry.first, this), row, 0, Qt::AlignTop);
        grid->addWidget(entry.second, row, 1);
        ++row;
    }
    grid->addWidget(panelAddGoodsAlignment, row++, 1);
    auto *okCancel = Named<QWidget>(this, "PanelAddGoodsOkCancel");
    auto *buttons = new QHBoxLayout(okCancel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttonSave =
        Named<QPushButton>(okCancel, "PanelAddGoodsOkCancelOk", QStringLiteral("Сохранить"));
    buttonCancel =
        Named<QPushButton>(okCancel, "PanelAddGoodsOkCancelCancel", QStringLiteral("Отменить"));
    auto *help = Named<QPushButton>(okCancel, "ButtonHelpAddGoods", QStringLiteral("Справка"));
    buttons->addWidget(buttonSave);
    buttons->addWidget(buttonCancel);
    buttons->addStretch();
    buttons->addWidget(help);
    grid->addWidget(okCancel, row, 0, 1, 2);
    resize(420, 420);
    // The panel starts hidden.
    hide();

    for (QLineEdit *box :
         {panelAddGoodsEditPlu, panelAddGoodsEditPrice, panelAddGoodsEditShelfLife})
        box->installEventFilter(this);
    connect(buttonSave, &QPushButton::clicked, this, &GoodsAddPanel::OkClicked);
    connect(buttonCancel, &QPushButton::clicked, this, &GoodsAddPanel::CancelClicked);
    connect(help, &QPushButton::clicked, this, &GoodsAddPanel::HelpClicked);
    connect(panelAddGoodsEditPrice, &QLineEdit::textChanged, this,
            &GoodsAddPanel::PanelAddGoodsEditPriceChange);
    // The PLU and shelf life boxes share the name's slot, which only emits BoxesEdited(500).
    for (QLineEdit *box : {panelAddGoodsEditPlu, panelAddGoodsEditShelfLife})
        connect(box, &QLineEdit::textChanged, this, &GoodsAddPanel::PanelAddGoodsEditNameChange);
    connect(panelAddGoodsEditName, &QPlainTextEdit::textChanged, this, [this] {
        // The cut happens before the signal, so listeners see text already within the limit.
        // KeepWithinLimit blocks the box's signals, so its removal does not re-enter this lambda.
        KeepWithinLimit(panelAddGoodsEditName, NameBoxLimit);
        PanelAddGoodsEditNameChange();
    });
    connect(panelAddGoodsEditIngredients, &QPlainTextEdit::textChanged, this, [this] {
        KeepWithinLimit(panelAddGoodsEditIngredients, IngredientsBoxLimit);
        PanelAddGoodsEditNameChange();
    });
    connect(panelAddGoodsAlignment, &QCheckBox::clicked, this,
            &GoodsAddPanel::PanelAddGoodsAlignmentClick);
}

void GoodsAddPanel::SetMode(GoodsPanelMode mode)
{
    panelAddGoodsCaption->setText(mode == GoodsPanelMode::Edit
                                      ? QStringLiteral("   Редактировать товар")
                                      : QStringLiteral("   Добавить товар"));
}

void GoodsAddPanel::Fill(const GoodsPanelContent &boxes)
{
    // An empty PLU leaves the PLU box as it was, so a value set earlier with SetPlu survives.
    if (!boxes.plu.isEmpty())
        panelAddGoodsEditPlu->setText(boxes.plu);
    panelAddGoodsEditPrice->setText(boxes.price);
    panelAddGoodsEditShelfLife->setText(boxes.shelfLife);
    panelAddGoodsAlignment->setChecked(boxes.centred);
    // The lines are joined with line breaks, and each becomes a paragraph of the box.
    panelAddGoodsEditName->setPlainText(boxes.nameLines.join(QLatin1Char('\n')));
    panelAddGoodsEditIngredients->setPlainText(boxes.ingredientsLines.join(QLatin1Char('\n')));
}

void GoodsAddPanel::SetPlu(const QString &text)
{
    panelAddGoodsEditPlu->setText(text);
}

QStringList GoodsAddPanel::ShownLines(const QPlainTextEdit *box)
{
    QStringList lines;
    // An empty box gives no lines rather than one empty line.
    if (box->document()->isEmpty())
        return lines;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // Lays the block out at the box's width if it has not been yet.
        box->document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        // A block that is not laid out, or that fits on one screen line, is taken whole.
        if (!layout || layout->lineCount() <= 1) {
            lines.append(text);
            continue;
        }
        // Otherwise each screen line becomes its own entry, so the result depends on the box's
        // current width. For example, "Milk chocolate" wrapped at its blank gives "Milk" and
        // "chocolate".
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QString shown = text.mid(line.textStart(), line.textLength());
            // The blank the box wrapped at is not part of either line.
            if (i + 1 < layout->lineCount() && shown.endsWith(QLatin1Char(' ')))
                shown.chop(1);
            lines.append(shown);
        }
    }
    return lines;
}

GoodsPanelContent GoodsAddPanel::Boxes() const
{
    GoodsPanelContent boxes;
    boxes.plu = panelAddGoodsEditPlu->text();
    boxes.price = panelAddGoodsEditPrice->text();
    boxes.shelfLife = panelAddGoodsEditShelfLife->text();
    boxes.centred = panelAddGoodsAlignment->isChecked();
    // The name and ingredients come as on-screen lines, not as typed paragraphs.
    boxes.nameLines = ShownLines(panelAddGoodsEditName);
    boxes.ingredientsLines = ShownLines(panelAddGoodsEditIngredients);
    return boxes;
}

void GoodsAddPanel::ShowSaved(const QString &price, const QString &shelfLife)
{
    // setText fires textChanged when the text differs, so PanelAddGoodsEditPriceChange runs and
    // emits BoxesEdited as it does for typing.
    panelAddGoodsEditPrice->setText(price);
    panelAddGoodsEditShelfLife->setText(shelfLife);
}

void GoodsAddPanel::EmptyBoxes()
{
    // The centring checkbox keeps its state.
    for (QLineEdit *box :
         {panelAddGoodsEditPlu, panelAddGoodsEditPrice, panelAddGoodsEditShelfLife})
        box->clear();
    panelAddGoodsEditName->clear();
    panelAddGoodsEditIngredients->clear();
}

QStringList GoodsAddPanel::CurrentValues() const
{
    // Gives the raw texts and the checkbox as "1" or "0" in a fixed order of six, so two snapshots
    // compare item by item.
    return {panelAddGoodsEditPlu->text(),
            panelAddGoodsEditPrice->text(),
            panelAddGoodsEditShelfLife->text(),
            panelAddGoodsEditName->toPlainText(),
            panelAddGoodsEditIngredients->toPlainText(),
            panelAddGoodsAlignment->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
}

void GoodsAddPanel::RememberOpeningValues()
{
    m_openingValues = CurrentValues();
}

bool GoodsAddPanel::Changed() const
{
    // Typing a character and deleting it again counts as unchanged, since only the values are
    // compared.
    return CurrentValues() != m_openingValues;
}

QString GoodsAddPanel::Caption() const
{
    // trimmed drops the leading blanks of the caption text.
    return panelAddGoodsCaption->text().trimmed();
}

void GoodsAddPanel::SetOkCancelEnabled(bool enabled)
{
    buttonSave->setEnabled(enabled);
    buttonCancel->setEnabled(enabled);
}

bool GoodsAddPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the three line boxes are routed here; a true result from their handlers
    // stops the key.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == panelAddGoodsEditPlu)
            return PanelAddGoodsEditPluKeyPress(key);
        if (watched == panelAddGoodsEditShelfLife)
            return PanelAddGoodsEditShelfLifeKeyPress(key);
        if (watched == panelAddGoodsEditPrice)
            return PanelAddGoodsEditPriceKeyPress(key);
    }
    // Caption mouse events are handled here and then still passed on below.
    if (watched == panelAddGoodsCaption) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            PanelAddGoodsCaptionMouseDown(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseMove:
            PanelAddGoodsCaptionMouseMove(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseButtonRelease:
            PanelAddGoodsCaptionMouseUp();
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Digits and Backspace only; true drops the key.
bool GoodsAddPanel::PanelAddGoodsEditPluKeyPress(QKeyEvent *event)
{
    const std::optional<QChar> typed = TypedCharacter(event);
    // A key for which TypedCharacter gives no character passes untouched.
    return typed && !IsDigit(*typed) && *typed != QLatin1Char('\b');
}

bool GoodsAddPanel::PanelAddGoodsEditShelfLifeKeyPress(QKeyEvent *event)
{
    // Shelf life follows the same rule of digits and Backspace only.
    return PanelAddGoodsEditPluKeyPress(event);
}

bool GoodsAddPanel::PanelAddGoodsEditPriceKeyPress(QKeyEvent *event)
{
    const std::optional<QChar> typed = TypedCharacter(event);
    if (!typed)
        return false;
    // There are three outcomes. No character from AcceptPriceKey drops the key. A different
    // character is inserted in place of the typed one, which is then dropped. The same character
    // lets the key through.
    const std::optional<QChar> put = AcceptPriceKey(panelAddGoodsEditPrice->text(), *typed);
    if (!put)
        return true;
    if (*put != *typed) {
        panelAddGoodsEditPrice->insert(QString(*put));
        return true;
    }
    return false;
}

void GoodsAddPanel::PanelAddGoodsEditPriceChange()
{
    const QString text = panelAddGoodsEditPrice->text();
    const QString shown = CutPriceDecimals(text);
    // setText fires textChanged, so this slot runs once more on the cut text before the cursor
    // moves to the end. BoxesEdited is then emitted from both runs.
    if (shown != text) {
        panelAddGoodsEditPrice->setText(shown);
        panelAddGoodsEditPrice->deselect();
        panelAddGoodsEditPrice->setCursorPosition(int(shown.size()));
    }
    emit BoxesEdited(500);
}

void GoodsAddPanel::PanelAddGoodsEditNameChange()
{
    emit BoxesEdited(500);
}

void GoodsAddPanel::PanelAddGoodsAlignmentClick()
{
    // The checkbox reports with 100, where the text boxes report with 500.
    emit BoxesEdited(100);
}

// A line break counts two characters against the box's limit; what goes
// past it is taken back from just before the caret (what was typed or pasted).
void GoodsAddPanel::KeepWithinLimit(QPlainTextEdit *box, int limit)
{
    // For example, with a limit of 10, a count of 12 and the caret after two pasted letters, over
    // is 2, so both letters are removed.
    int over = BoxCharCount(box->toPlainText()) - limit;
    if (over <= 0)
        return;
    const QSignalBlocker blocker(box);
    QTextCursor cursor = box->textCursor();
    // Without clearing, the first move would extend an existing selection instead of starting at
    // the caret.
    cursor.clearSelection();
    // Stops at the start of the text even if still over. Removing a line break when over is 1
    // leaves over at -1, one below the limit.
    while (over > 0 && cursor.position() > 0) {
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        const QString taken = cursor.selectedText();
        over -= taken == QString(QChar::ParagraphSeparator) ? 2 : int(CharacterCount(taken));
        cursor.removeSelectedText();
    }
    // The cursor is written back so the caret sits where the removed text began.
    box->setTextCursor(cursor);
}

void GoodsAddPanel::PanelAddGoodsCaptionMouseDown(QMouseEvent *event)
{
    m_panelDragging = true;
    // The grab point is in caption coordinates. Because the caption moves with the panel, adding
    // the mouse's offset from it keeps that point under the mouse.
    m_grabPoint = event->position().toPoint();
}

void GoodsAddPanel::PanelAddGoodsCaptionMouseMove(QMouseEvent *event)
{
    // Move events without a preceding press on the caption are ignored.
    if (!m_panelDragging)
        return;
    move(pos() + event->position().toPoint() - m_grabPoint);
}

void GoodsAddPanel::PanelAddGoodsCaptionMouseUp()
{
    // Clamping happens only on release, so during a drag the panel may pass the parent's edges.
    KeepInsideParent();
    m_panelDragging = false;
}

void GoodsAddPanel::KeepInsideParent()
{
    // Requires a parent widget.
    const QWidget *sheet = parentWidget();
    QPoint at = pos();
    if (at.x() + width() > sheet->width())
        at.setX(sheet->width() - width());
    if (at.y() + height() > sheet->height())
        at.setY(sheet->height() - height());
    // Left and top are clamped last, so a panel larger than its parent is pinned at 0. A 420-wide
    // panel at x 50 in a 300-wide parent goes to -120, then to 0.
    at.setX(std::max(0, at.x()));
    at.setY(std::max(0, at.y()));
    move(at);
}
