#pragma once

#include "scales/ScaleRow.h"

#include <QList>
#include <QPoint>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class BusyAnimation;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QTableView;
class ScaleImages;
class ScalesGridModel;
class PageContext;
struct LinkOptions;

// The scales page ("Весы"): the list of scales with its add/edit panel, the
// presence check, the merge of a search and the upload to every used scale.
// Link work runs on a worker thread while the window is busy.
class ScalesPage : public QWidget
{
    Q_OBJECT
public:
    // The search of "Найти": the COM ports that opened, a status reporter
    // (callable from the search's thread) -> the scales found, in order.
    using ScaleSearch = std::function<QVector<FoundScale>(
        const QList<int> &comPorts, const std::function<void(const QString &)> &status)>;

    explicit ScalesPage(PageContext &context, QWidget *parent = nullptr);
    ~ScalesPage() override;

    // The window has (re)opened the project database; the page opens its data.
    void ProjectLoaded();
    // The project connection is about to close; the page lets go of its data.
    void ProjectClosing();

    void LockScalesPage();
    void UnlockScalesPage();
    void ShowScalesBusy();
    void HideScalesBusy();
    // Until the network search exists, "Найти" finds nothing.
    void SetScaleSearch(ScaleSearch search) { m_search = std::move(search); }

public slots:
    void ButtonScalesAddClick();
    void GridScalesCellClick(const QModelIndex &index);
    void GridScalesDblClick(const QModelIndex &index);
    void ComboScalesConnectionChange();
    void PanelAddScalesOkCancelClickOk();
    void PanelAddScalesOkCancelClickCancel();
    void ButtonScalesDeleteClick();
    void ButtonScalesFindClick();
    void ButtonScalesCheckClick();
    void ButtonSaveToScalesClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *BuildPanel();
    void OpenPanel(const QString &caption);
    void FillConnectionList();
    // Enables or disables the list's controls by whether it has rows.
    void RefreshScalesButtons();
    qint64 CurrentRowId() const;
    void MakeCurrentRow(int row);
    void MakeCurrentRowId(qint64 rowId);
    LinkOptions CurrentLinkOptions() const;
    QList<int> ComPorts() const;
    bool EditScalesIpKeyPress(QObject *edit, const QString &text);
    void PanelAddScalesCaptionMouseDown(const QPoint &globalPos);
    void PanelAddScalesCaptionMouseMove(const QPoint &globalPos);
    void PanelAddScalesCaptionMouseUp();

    QWidget *toolbarScales = nullptr;
    QPushButton *buttonScalesAdd = nullptr;
    QPushButton *buttonScalesDelete = nullptr;
    QPushButton *buttonScalesFind = nullptr;
    QPushButton *buttonScalesCheck = nullptr;
    QPushButton *buttonHelpScales = nullptr;
    QTableView *gridScales = nullptr;
    QPushButton *buttonSaveToScales = nullptr;
    QProgressBar *progressBar = nullptr;
    BusyAnimation *animationScales = nullptr;

    QFrame *panelAddScales = nullptr;
    QLabel *panelAddScalesCaption = nullptr;
    QComboBox *comboScalesConnection = nullptr;
    QLabel *labelScalesIp = nullptr;
    QLineEdit *editScalesIp = nullptr;
    QLabel *labelScalesPort = nullptr;
    QLineEdit *editScalesPort = nullptr;
    QLineEdit *editScalesName = nullptr;
    QPushButton *buttonPanelAddScalesOk = nullptr;
    QPushButton *buttonPanelAddScalesCancel = nullptr;

    PageContext &m_context;
    ScalesGridModel *m_model = nullptr;
    bool m_editing = false;
    qint64 m_editRowId = -1;
    bool m_panelPlaced = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
    ScaleSearch m_search;
    std::unique_ptr<ScaleImages> m_images;
};
