#pragma once

#include "labels/editor/LabelFormatsDocument.h"

#include <QMainWindow>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class TemplateCanvas;
class TemplatePicture;

// The editor's window: the templates by name, the chosen one drawn with its
// element boxes, the fields of the selected element, add, delete and save.
class EtikonWindow : public QMainWindow
{
    Q_OBJECT
public:
    // picture, when given, draws the label under the element boxes.
    EtikonWindow(LabelFormatsDocument &document, QString formatsPath, int templateIndex,
                 TemplatePicture *picture = nullptr, QWidget *parent = nullptr);

    // Writes the file; false, with the reason in the status line, when it cannot.
    bool Save();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowTemplate(int t);
    void SelectElement(int e);
    void FillFields();
    void FieldEdited();
    void AddClick();
    void DeleteClick();
    void Dragged(int x, int y, int width, int height);
    // Shows a refusal in the status line; returns ok.
    bool Report(bool ok, const QString &error);

    LabelFormatsDocument &m_document;
    QString m_path;
    int m_template = 0;
    int m_element = -1;
    bool m_filling = false;

    QListWidget *listTemplates = nullptr;
    TemplateCanvas *canvas = nullptr;
    QSpinBox *spinX = nullptr;
    QSpinBox *spinY = nullptr;
    QSpinBox *spinWidth = nullptr;
    QSpinBox *spinHeight = nullptr;
    QSpinBox *spinScale = nullptr;
    QSpinBox *spinPrintDirection = nullptr;
    QLineEdit *editText = nullptr;
    QComboBox *comboKind = nullptr;
    QPushButton *buttonAdd = nullptr;
    QPushButton *buttonDelete = nullptr;
    QPushButton *buttonSave = nullptr;
    QSpinBox *spinZoom = nullptr;
};
