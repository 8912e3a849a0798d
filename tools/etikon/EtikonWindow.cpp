/*
 * Builds the label editor's main window: a list of the document's templates, a TemplateCanvas in a
 * scroll area and a panel of fields for one element. Every change, whether from a field, a drag on
 * the canvas, Add or Delete, goes to the LabelFormatsDocument. A refusal's text shows in the
 * status bar, and FillFields then reloads the fields from the document. m_template and m_element
 * hold the current choice, and m_filling keeps FillFields' own setValue calls from coming back as
 * edits. The fields and Delete stay off for element 0. Closing with unsaved changes asks whether
 * to save.
 */
#include "EtikonWindow.h"

#include "TemplateCanvas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>

namespace {

// Constructor arguments come first and the parent last, as in QPushButton(text, parent). The
// object name lets the widget be found by name.
template <typename T, typename... Args> T *Named(QWidget *parent, const char *name, Args &&...args)
{
    T *widget = new T(std::forward<Args>(args)..., parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QSpinBox *Spin(QWidget *parent, const char *name, int maximum)
{
    QSpinBox *spin = Named<QSpinBox>(parent, name);
    spin->setRange(0, maximum);
    return spin;
}

// The kinds an element may be added as: those the label drawing knows.
const struct
{
    int code;
    const char *name;
} kKinds[] = {
    {77, "Текст"},         {3, "Наименование"}, {5, "Масса"},  {8, "Цена"},       {9, "Стоимость"},
    {10, "Дата упаковки"}, {2, "PLU"},          {4, "Состав"}, {121, "Штрихкод"}, {75, "Логотип"},
};

} // namespace

EtikonWindow::EtikonWindow(LabelFormatsDocument &document, QString formatsPath, int templateIndex,
                           TemplatePicture *picture, QWidget *parent)
    : QMainWindow(parent), m_document(document), m_path(std::move(formatsPath))
{
    setWindowTitle(QStringLiteral("Редактор этикеток"));
    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);

    listTemplates = Named<QListWidget>(central, "ListTemplates");
    // Rows follow template indexes, so a list row is used directly as a template number.
    for (int t = 0; t < m_document.TemplateCount(); ++t)
        listTemplates->addItem(m_document.TemplateName(t));
    listTemplates->setMaximumWidth(220);
    layout->addWidget(listTemplates);

    auto *scroll = Named<QScrollArea>(central, "ScrollCanvas");
    canvas = Named<TemplateCanvas>(scroll, "Canvas", m_document);
    scroll->setWidget(canvas);
    // The canvas keeps its own size instead of filling the viewport, so scroll bars appear when
    // zooming makes it larger.
    scroll->setWidgetResizable(false);
    scroll->setMinimumWidth(240);
    layout->addWidget(scroll, 1);

    auto *panel = new QWidget(central);
    auto *form = new QFormLayout(panel);
    spinZoom = Spin(panel, "SpinZoom", 32);
    // Spin gave a range of 0 to 32; raising the minimum makes the zoom range 2 to 32, and the
    // start value is the canvas's own.
    spinZoom->setMinimum(2);
    spinZoom->setValue(canvas->Zoom());
    form->addRow(QStringLiteral("Масштаб, точек на мм:"), spinZoom);
    spinX = Spin(panel, "SpinX", 255);
    spinY = Spin(panel, "SpinY", 0xFFFF);
    spinWidth = Spin(panel, "SpinWidth", 255);
    spinHeight = Spin(panel, "SpinHeight", 255);
    spinScale = Spin(panel, "SpinScale", 0xFFFF);
    spinPrintDirection = Spin(panel, "SpinPrintDirection", 3);
    editText = Named<QLineEdit>(panel, "EditText");
    form->addRow(QStringLiteral("X, мм:"), spinX);
    form->addRow(QStringLiteral("Y, мм:"), spinY);
    form->addRow(QStringLiteral("Ширина, мм:"), spinWidth);
    form->addRow(QStringLiteral("Высота, мм:"), spinHeight);
    form->addRow(QStringLiteral("Шрифт / толщина:"), spinScale);
    form->addRow(QStringLiteral("Направление печати:"), spinPrintDirection);
    form->addRow(QStringLiteral("Текст (строки через |):"), editText);
    comboKind = Named<QComboBox>(panel, "ComboKind");
    for (const auto &kind : kKinds)
        comboKind->addItem(QString::fromUtf8(kind.name), kind.code);
    buttonAdd = Named<QPushButton>(panel, "ButtonAdd", QStringLiteral("Добавить"));
    buttonDelete = Named<QPushButton>(panel, "ButtonDelete", QStringLiteral("Удалить"));
    buttonSave = Named<QPushButton>(panel, "ButtonSave", QStringLiteral("Сохранить"));
    form->addRow(comboKind, buttonAdd);
    form->addRow(buttonDelete);
    form->addRow(buttonSave);
    layout->addWidget(panel);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));

    // currentRowChanged gives -1 when no row is current, and that case is ignored.
    connect(listTemplates, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ShowTemplate(row);
    });
    canvas->selected = [this](int e) { SelectElement(e); };
    canvas->dragged = [this](int x, int y, int width, int height) { Dragged(x, y, width, height); };
    for (QSpinBox *spin : {spinX, spinY, spinWidth, spinHeight, spinScale, spinPrintDirection})
        connect(spin, &QSpinBox::valueChanged, this, [this] { FieldEdited(); });
    // Text is taken when editing finishes, not on each keystroke.
    connect(editText, &QLineEdit::editingFinished, this, [this] { FieldEdited(); });
    connect(spinZoom, &QSpinBox::valueChanged, this, [this](int zoom) { canvas->SetZoom(zoom); });
    connect(buttonAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(buttonDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(buttonSave, &QPushButton::clicked, this, [this] { Save(); });

    canvas->SetZoom(spinZoom->value());
    canvas->SetPicture(picture);
    // Setting the row last, after the connections, shows the first template through ShowTemplate.
    listTemplates->setCurrentRow(templateIndex);
}

void EtikonWindow::ShowTemplate(int t)
{
    m_template = t;
    canvas->ShowTemplate(t);
    // Element 0 is never chosen here. A template with elements beyond it starts on element 1;
    // otherwise nothing is selected.
    SelectElement(m_document.ElementCount(t) > 1 ? 1 : -1);
}

void EtikonWindow::SelectElement(int e)
{
    m_element = e;
    canvas->SetSelected(e);
    FillFields();
}

void EtikonWindow::FillFields()
{
    m_filling = true;
    // chosen holds only for 1 up to ElementCount-1. So -1, 0, or an index left over from a longer
    // template disables the fields and Delete.
    const bool chosen = m_element > 0 && m_element < m_document.ElementCount(m_template);
    for (QSpinBox *spin : {spinX, spinY, spinWidth, spinHeight, spinScale, spinPrintDirection})
        spin->setEnabled(chosen);
    buttonDelete->setEnabled(chosen);
    // The text field opens only for fixed-text elements.
    editText->setEnabled(chosen
                         && m_document.Element(m_template, m_element).valueCode
                                == LabelFormatsDocument::kFixedTextCode);
    if (chosen) {
        const LabelFormatRecord &r = m_document.Element(m_template, m_element);
        spinX->setValue(r.x);
        spinY->setValue(r.y);
        spinWidth->setValue(r.width);
        spinHeight->setValue(r.height);
        spinScale->setValue(r.scale);
        spinPrintDirection->setValue(r.printDirection);
        editText->setText(m_document.ElementText(m_template, m_element));
    } else {
        editText->clear();
    }
    m_filling = false;
}

bool EtikonWindow::Report(bool ok, const QString &error)
{
    // An empty message on success clears an older refusal.
    statusBar()->showMessage(ok ? QString() : error);
    return ok;
}

void EtikonWindow::Dragged(int x, int y, int width, int height)
{
    QString error;
    // A position past a limit is not taken: the box stays at the last good one.
    if (Report(m_document.SetGeometry(m_template, m_element, x, y, width, height, error), error)) {
        FillFields();
        canvas->update();
    }
}

void EtikonWindow::FieldEdited()
{
    if (m_filling || m_element <= 0)
        return;
    using Field = LabelFormatsDocument::Field;
    const LabelFormatRecord &r = m_document.Element(m_template, m_element);
    // Each spin box is paired with its document field and current value, so only changed fields
    // are sent. Changing X from 10 to 12 makes a single SetField call.
    const std::pair<QSpinBox *, std::pair<Field, int>> fields[] = {
        {spinX, {Field::X, r.x}},
        {spinY, {Field::Y, r.y}},
        {spinWidth, {Field::Width, r.width}},
        {spinHeight, {Field::Height, r.height}},
        {spinScale, {Field::Scale, r.scale}},
        {spinPrintDirection, {Field::PrintDirection, r.printDirection}},
    };
    QString error;
    bool ok = true;
    for (const auto &field : fields)
        if (field.first->value() != field.second.second)
            ok = ok
                 && m_document.SetField(m_template, m_element, field.second.first,
                                        field.first->value(), error);
    if (ok && editText->isEnabled()
        && editText->text() != m_document.ElementText(m_template, m_element))
        ok = m_document.SetText(m_template, m_element, editText->text(), error);
    Report(ok, error);
    // Reloading from the document puts back any value that was refused.
    FillFields();
    canvas->update();
}

void EtikonWindow::AddClick()
{
    QString error;
    // AddElement gives the new element's index, or a negative one when it refuses.
    const int e = m_document.AddElement(m_template, comboKind->currentData().toInt(), error);
    if (Report(e >= 0, error))
        SelectElement(e);
}

void EtikonWindow::DeleteClick()
{
    QString error;
    if (Report(m_document.DeleteElement(m_template, m_element, error), error))
        SelectElement(m_element < m_document.ElementCount(m_template) ? m_element : m_element - 1);
}

bool EtikonWindow::Save()
{
    QString error;
    // A failed save shows both a dialog and the status line. The returned result lets closeEvent
    // keep the window open.
    const bool saved = m_document.Save(m_path, error);
    if (!saved)
        QMessageBox::critical(this, QStringLiteral("Ошибка"), error);
    return Report(saved, error);
}

void EtikonWindow::closeEvent(QCloseEvent *event)
{
    if (!m_document.Modified()) {
        event->accept();
        return;
    }
    const auto answer = QMessageBox::question(
        this, QStringLiteral("Редактор этикеток"), QStringLiteral("Сохранить изменения шаблонов?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // Cancel, or Yes followed by a failed save, keeps the window open. No closes the window and
    // drops the changes.
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !Save()))
        event->ignore();
    else
        event->accept();
}
